#pragma once
// Work over many rows shared among the processor's cores.
#include <QtGlobal>
#include <algorithm>
#include <thread>
#include <vector>

// Calls trabajo(desde, hasta) for consecutive parts of the rows [0, n) that together
// cover them once, at the same time on up to four cores when there are enough rows
// to be worth a thread, and returns when every part is done.  The parts may only
// read what they share and write what belongs to their own rows.
template <typename Trabajo> void PorTramos(qsizetype n, const Trabajo& trabajo) {
    constexpr qsizetype minimoPorTramo = 10000;
    const auto nucleos = static_cast<qsizetype>(std::max(1u, std::thread::hardware_concurrency()));
    const qsizetype tramos =
        std::clamp<qsizetype>(n / minimoPorTramo, 1, std::min<qsizetype>(nucleos, 4));
    std::vector<std::jthread> hilos;
    for (qsizetype t = 1; t < tramos; ++t)
        hilos.emplace_back([&trabajo, desde = n * t / tramos, hasta = n * (t + 1) / tramos] {
            trabajo(desde, hasta);
        });
    trabajo(0, n / tramos);
}
