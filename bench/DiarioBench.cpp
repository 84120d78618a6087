// The journal window over a ledger of about a million items: the time from
// the entry point until the window shows its first screen of entries and the
// first entry's items, on the default period (this month) and on every date.
// One measurement per run; run-diario-bench.sh repeats the runs, takes
// medians and reads each run's peak memory.
//
//   bench_diario fill LEDGER ITEMS
//   bench_diario mes|todos|todos-sem-cursor LEDGER
//
// It also takes the pictures of both windows for docs/ on a ledger with
// imported batches (scripts/update-diario-screenshots.sh):
//
//   bench_diario fotos LEDGER DIR

#include "shell/Library.h"
#include "shell/TF_DiarioLancamentos.h"
#include "shell/TF_LotesImportacao.h"

#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridTableView.h"
#include "platform/server/LedgerServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QDate>
#include <QElapsedTimer>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <sqlite3.h>
#include <string>

namespace {

// The demo ledger and entries of company 1 over the current year (after its
// closed period), two items each, written straight through SQLite: a
// measurement tool, not a part of the system.
int fill(const char* path, long items)
{
    nubra::server::CreateOptions options;
    options.demo = true;
    options.replace = true;
    nubra::server::createLedger(QString::fromLocal8Bit(path), options);
    sqlite3* db = nullptr;
    if (sqlite3_open(path, &db) != SQLITE_OK) return 1;
    const auto exec = [db](const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", err ? err : "?");
            std::exit(1);
        }
    };
    // The accounting check's trigger calls a function only the server's
    // connections have; the bench's dates are all after the closed period,
    // and the window under measure never writes.
    exec("DROP TRIGGER IF EXISTS \"CTB_ONLINE.I\"");
    exec("BEGIN");
    sqlite3_stmt* entry = nullptr;
    sqlite3_stmt* item = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO \"NUBRA_FIS.LANCAMENTO_CONTABIL\" (ID_LANCAMENTO_CONTABIL, ID_HISTORICO, CODIGO_EMPRESA, "
                       "DATA, DOCUMENTO, COMPLEMENTO, VALOR, ID_LOTE) VALUES (?1, ?2, 1, ?3, ?4, ?5, ?6, ?7)",
                       -1, &entry, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO \"NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL\" (ID_ITEM_LANCAMENTO, ID_LANCAMENTO_CONTABIL, "
                       "CODIGO_CONTA_CONTABIL, ID_FILIAL, TIPO, VALOR) VALUES (?1, ?2, ?3, 11, ?4, ?5)",
                       -1, &item, nullptr);
    const long entries = items / 2;
    const QDate start(QDate::currentDate().year(), 1, 1);
    for (long i = 0; i < entries; ++i) {
        const long id = 1000 + i;
        const QByteArray date = start.addDays(int(i * 365 / entries)).toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toLatin1();
        char doc[32];
        std::snprintf(doc, sizeof doc, "Folha %ld", i % 1000);
        const double valor = double(100 + i % 9000) / 4;
        sqlite3_bind_int64(entry, 1, id);
        sqlite3_bind_int(entry, 2, int(i % 30) + 1);
        sqlite3_bind_text(entry, 3, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(entry, 4, doc, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(entry, 5, "Complemento da folha de pagamento", -1, SQLITE_STATIC);
        sqlite3_bind_double(entry, 6, valor);
        sqlite3_bind_int64(entry, 7, i / 5000 + 1);
        if (sqlite3_step(entry) != SQLITE_DONE) return 1;
        sqlite3_reset(entry);
        for (int k = 0; k < 2; ++k) {
            sqlite3_bind_int64(item, 1, id * 2 + k);
            sqlite3_bind_int64(item, 2, id);
            sqlite3_bind_int(item, 3, k == 0 ? 103101 : 102101);
            sqlite3_bind_text(item, 4, k == 0 ? "D" : "C", -1, SQLITE_STATIC);
            sqlite3_bind_double(item, 5, valor);
            if (sqlite3_step(item) != SQLITE_DONE) return 1;
            sqlite3_reset(item);
        }
    }
    sqlite3_finalize(entry);
    sqlite3_finalize(item);
    exec("COMMIT");
    sqlite3_close(db);
    return 0;
}

// The journal of November 2026 (the examples' month) with the third entry
// selected, and the batches with an active one selected.
int fotos(const QString& dir)
{
    nubra::shell::TF_DiarioLancamentos diario;
    diario.resize(1000, 600);
    diario.show();
    diario.E_Inicio->setText(QStringLiteral("01/11/2026"));
    diario.E_Fim->setText(QStringLiteral("30/11/2026"));
    diario.B_Atualizar->click();
    QCoreApplication::processEvents();
    auto* v = diario.G_Lancamentos->view();
    if (v->model()->rowCount() > 2) v->setCurrentIndex(v->model()->index(2, 0));
    v->setFocus();
    QCoreApplication::processEvents();
    if (!diario.grab().save(dir + QStringLiteral("/janela-lancamentos.png"))) return 1;
    nubra::shell::TF_LotesImportacao lotes;
    lotes.resize(1000, 300);
    lotes.show();
    lotes.CarregaLotes(2);
    lotes.G_Lotes->view()->setFocus();
    QCoreApplication::processEvents();
    return lotes.grab().save(dir + QStringLiteral("/janela-lotes.png")) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "fill") return fill(argv[2], std::atol(argv[3]));
    if (argc != 3 && !(argc == 4 && std::string(argv[1]) == "fotos")) {
        std::fprintf(stderr, "uso: %s fill LEDGER ITEMS | mes|todos|todos-sem-cursor LEDGER | fotos LEDGER DIR\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string mode = argv[1];
    nubra::server::install();
    nubra::data::Database host(QStringLiteral("Host"));
    host.setParams({QStringLiteral("SERVER NAME=") + QString::fromLocal8Bit(argv[2])});
    host.open();
    {
        nubra::data::Query q(QStringLiteral("Host"));
        q.setSql(QStringLiteral("BEGIN NUBRA.PKG_NUBRA.SET_EMPRESA(1); END;"));
        q.execSQL();
    }
    nubra::shell::startUp();
    nubra::shell::DBSync(host.handle());
    if (mode == "fotos") {
        const int status = fotos(QString::fromLocal8Bit(argv[3]));
        nubra::shell::LibExit();
        nubra::shell::shutDown();
        return status;
    }

    double ms = -1;
    int fetched = 0;
    QElapsedTimer clock;
    // Polls for the window: the constructor's own event processing runs
    // timers before the window is up.
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* w = dynamic_cast<nubra::shell::TF_DiarioLancamentos*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible()) return;
        poll.stop();
        if (mode == "todos" || mode == "todos-sem-cursor") {
            // Side by side: the entries streamed as any query is, the rest of
            // them read into memory once the items' query needs the connection.
            if (mode == "todos-sem-cursor") w->Q_Lancamentos.setBrowseWithServerCursor(false);
            w->C_Todos->setChecked(true);
            w->B_Atualizar->click();
        }
        QCoreApplication::processEvents();
        // The first screens painted, reading only the rows they show.
        w->G_Lancamentos->view()->viewport()->grab();
        w->G_Itens->view()->viewport()->grab();
        ms = double(clock.nsecsElapsed()) / 1e6;
        fetched = w->Q_Lancamentos.fetchedCount();
        if (w->G_Lancamentos->view()->model()->rowCount() < 20 || w->G_Itens->view()->model()->rowCount() != 2) {
            std::fprintf(stderr, "the first screen shows %d entries and %d items\n", w->G_Lancamentos->view()->model()->rowCount(),
                         w->G_Itens->view()->model()->rowCount());
            ms = -1;
        }
        w->close();
    });
    poll.start();
    clock.start();
    nubra::shell::Ex_F_DiarioLancamentos();
    nubra::shell::LibExit();
    nubra::shell::shutDown();
    std::printf("%.1f %d\n", ms, fetched);
    return ms < 0 ? 1 : 0;
}
