#pragma once
#include <benchmark/benchmark.h>

#include <QMap>
#include <QString>
#include <vector>

// Guarda el tiempo real de cada medición, por nombre, para las razones del final.
class RegistroTiempos : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& corridas) override {
        ConsoleReporter::ReportRuns(corridas);
        for (const Run& corrida : corridas)
            tiempos[QString::fromStdString(corrida.benchmark_name())] =
                corrida.GetAdjustedRealTime();
    }
    QMap<QString, double> tiempos;
};
