// The import's inconsistency report with 10,000 rows, messages from a few
// words to several hundred, laid out and written as PDF.
#include "rubi_import/report/RelatorioInconsistencias.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The seed is fixed, so each call builds the same 10,000 rows and repeated runs lay out identical
// text.
nubra::rubi::InconsistencyList rows()
{
    static const QStringList vocabulary =
        QStringLiteral("conta débito crédito histórico filial empresa valor data inválida não encontrada lançamento contábil "
                       "linha campo código centro custo complemento registro arquivo RUBI plano de contas")
            .split(u' ');
    nubra::rubi::InconsistencyList list;
    quint32 seed = 12345;
    // The product wraps modulo 2^32, which is well defined for an unsigned type, and the new seed
    // is also the number returned.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 1; i <= 10000; ++i) {
        // Mostly short messages; every 50th several hundred words.
        const int words = i % 50 == 0 ? 300 + int(next() % 400) : 3 + int(next() % 30);
        QStringList w;
        for (int k = 0; k < words; ++k) w << vocabulary[int(next() % vocabulary.size())];
        list.push_back({i, i % 3 ? QStringLiteral("Conta Débito") : QStringLiteral("Código Histórico"), w.join(u' ')});
    }
    return list;
}

void BM_InconsistencyReportPdf(benchmark::State& state)
{
    // The rows and the directory are made before the loop, so only layout and writing are timed.
    const auto list = rows();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("relatorio.pdf"));
    for (auto _ : state) nubra::rubi::writeInconsistencyReportPdf(list, path);
}
// One PDF per repetition and five repetitions, with only the aggregates, such as mean and median,
// printed.
BENCHMARK(BM_InconsistencyReportPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plug-in while the application object is built, so the default must be
    // set before it; a value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
