#pragma once
// The layout of the generic record editor, in twips: fields in rows of 345 from
// 255, labels right-aligned against the widest one, inputs in one column.
#include <vector>

struct GeometriaFicha {
    int altoMarco = 0;  // frame height
    int anchoMarco = 0; // frame width
    int topBotones = 0; // top of "Grabar" and "Salir"
    int leftSalir = 0;  // left of "Salir", from the frame's left
    int altoFormulario = 0;
    int anchoFormulario = 0;
    int leftControles = 0;          // left of every input
    std::vector<int> topFilas;      // top of each field's input
    std::vector<int> leftEtiquetas; // left of each field's label
};

[[nodiscard]] inline int TopEtiqueta(int topFila) {
    return topFila + 30;
}

[[nodiscard]] inline GeometriaFicha CalcularGeometria(const std::vector<int>& anchosEtiquetas,
                                                      const std::vector<int>& anchosControles,
                                                      int anchoGrabar, int altoBoton) {
    GeometriaFicha g;
    int fila = 255;
    for (size_t i = 0; i < anchosEtiquetas.size(); ++i) {
        g.topFilas.push_back(fila);
        fila += 345;
    }
    int anchoEtiquetas = 0, anchoControles = 0;
    for (int w : anchosEtiquetas)
        anchoEtiquetas = w > anchoEtiquetas ? w : anchoEtiquetas;
    for (int w : anchosControles)
        anchoControles = w > anchoControles ? w : anchoControles;
    for (int w : anchosEtiquetas)
        g.leftEtiquetas.push_back(anchoEtiquetas + 255 - w);
    g.leftControles = anchoEtiquetas + 510;
    g.altoMarco = fila + 255;
    g.topBotones = fila + 1400;
    g.leftSalir = anchoGrabar + 70;
    g.altoFormulario = g.topBotones + altoBoton + 800;
    g.anchoMarco = anchoControles + 795 + anchoEtiquetas;
    g.anchoFormulario = g.anchoMarco + 1095;
    return g;
}
