#!/usr/bin/python3
"""Prints what a spreadsheet application would read from a workbook, as JSON.

{"hojas": [names], "anchos": {"A": width, ...}, "celdas": {"A1": {"valor": ...,
"tipo": "texto"|"numero"|"fecha"|"formula", "resultado": cached value of a formula,
"formato": number format, "negrita": bool, "tamano": font size, "borde": style}}}
Empty cells without a format are left out."""
import json
import sys

import openpyxl


def main(ruta):
    libro = openpyxl.load_workbook(ruta)
    valores = openpyxl.load_workbook(ruta, data_only=True).active
    hoja = libro.active
    celdas = {}
    for fila in hoja.iter_rows():
        for celda in fila:
            if celda.value is None and not celda.has_style:
                continue
            if celda.value is None:
                tipo = "vacia"
            elif celda.data_type == "f":
                tipo = "formula"
            elif celda.is_date:
                tipo = "fecha"
            elif celda.data_type == "n":
                tipo = "numero"
            else:
                tipo = "texto"
            valor = celda.value
            if tipo == "fecha":
                valor = valor.isoformat()
            celdas[celda.coordinate] = {
                "valor": valor,
                "tipo": tipo,
                "resultado": valores[celda.coordinate].value if tipo == "formula" else None,
                "formato": celda.number_format,
                "negrita": bool(celda.font.b),
                "tamano": celda.font.sz,
                "borde": celda.border.left.style or "",
            }
    anchos = {letra: d.width for letra, d in hoja.column_dimensions.items() if d.width}
    json.dump({"hojas": libro.sheetnames, "anchos": anchos, "celdas": celdas}, sys.stdout,
              ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
