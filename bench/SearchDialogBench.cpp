// The search dialogs over a million rows, through the plug-in's public
// accessors as a caller reaches them: the time from Open until the dialog
// shows its first screen of rows, and the time a search takes until its rows
// are on screen. One measurement per run; run-search-bench.sh repeats the
// runs, takes medians and reads each run's peak memory.
//
//   bench_search_dialogs fill LEDGER ROWS
//   bench_search_dialogs open5|openreport|search5|searchreport LEDGER

#include "shell/Library.h"

#include "platform/data/Database.h"
#include "platform/server/LedgerServer.h"

#include <nubra/search/PesquisaGlobal5.h>
#include <nubra/search/PesquisaGlobal5Report.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <sqlite3.h>
#include <stdexcept>

namespace {

// The bench's own table, filled straight through SQLite: a measurement tool,
// not a part of the system.
int fill(const char* path, long rows)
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
    exec("CREATE TABLE \"NUBRA_FIS.PESQUISA_BENCH\" (ID INTEGER PRIMARY KEY, CODIGO TEXT NOT NULL, NOME TEXT NOT NULL, "
         "CIDADE TEXT, ATIVO INTEGER NOT NULL)");
    exec("BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO \"NUBRA_FIS.PESQUISA_BENCH\" VALUES (?1, ?2, ?3, ?4, ?5)", -1, &st, nullptr);
    static const char* const cidades[] = {"Curitiba", "Londrina", "Maringá", "Joinville", "Blumenau", "Pelotas"};
    for (long i = 1; i <= rows; ++i) {
        char codigo[32], nome[96];
        std::snprintf(codigo, sizeof codigo, "C%08ld", i);
        std::snprintf(nome, sizeof nome, "Cliente %ld da carteira %ld", (i * 7919) % rows, i % 97);
        sqlite3_bind_int64(st, 1, i);
        sqlite3_bind_text(st, 2, codigo, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, nome, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, cidades[i % 6], -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 5, i % 10 != 0);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    exec("COMMIT");
    exec("CREATE INDEX \"NUBRA_FIS.PESQUISA_BENCH.CODIGO\" ON \"NUBRA_FIS.PESQUISA_BENCH\" (CODIGO)");
    sqlite3_close(db);
    return 0;
}

QAbstractItemView* gridOf(QWidget* dialog)
{
    const auto views = dialog->findChildren<QAbstractItemView*>();
    if (views.isEmpty()) throw std::runtime_error("dialog without a grid");
    return views.first();
}

// Runs fn once the dialog is on screen; the grid's first screen is painted
// (grab renders it, reading only the rows it shows) before the clock stops.
double timeFirstScreen(const std::function<void()>& open, const std::function<void(QWidget*)>& whileShown)
{
    QElapsedTimer clock;
    double ms = -1;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) throw std::runtime_error("no modal dialog");
        // What the show handler queued (the report dialog's first search) runs first.
        QCoreApplication::processEvents();
        QAbstractItemView* grid = gridOf(dialog);
        grid->viewport()->grab();
        ms = double(clock.nsecsElapsed()) / 1e6;
        if (grid->model()->rowCount() < 20) {
            std::fprintf(stderr, "the first screen shows %d rows\n", grid->model()->rowCount());
            ms = -1;
        }
        whileShown(dialog);
    });
    clock.start();
    open();
    return ms;
}

double timeSearch(QWidget* dialog, const QString& text)
{
    auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("Word_Search"));
    auto* button = dialog->findChild<QWidget*>(QStringLiteral("B_Localiza"));
    auto* identico = dialog->findChild<QWidget*>(QStringLiteral("RadioIdentico"));
    if (!box || !button || !identico) throw std::runtime_error("dialog without its search box");
    // As typed, so the comparison can use the column's index.
    QMetaObject::invokeMethod(identico, "click");
    box->setText(text);
    QElapsedTimer clock;
    clock.start();
    QMetaObject::invokeMethod(button, "click");
    QAbstractItemView* grid = gridOf(dialog);
    grid->viewport()->grab();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    // The ten codes C00500000 to C00500009 (the report dialog keeps the active ones).
    const int rows = grid->model()->rowCount();
    if (rows < 9 || rows > 10) {
        std::fprintf(stderr, "the search shows %d rows\n", rows);
        return -1;
    }
    return ms;
}

void closeDialog(QWidget* dialog)
{
    if (dialog->isVisible()) QMetaObject::invokeMethod(dialog, "reject");
}

const char* const kSql = "SELECT CODIGO \"Código\", NOME \"Nome\", CIDADE \"Cidade\" FROM nubra_fis.pesquisa_bench";
const char* const kSqlReport = "SELECT 0 SEL, CODIGO \"Código\", NOME \"Nome\", CIDADE \"Cidade\", ATIVO FROM nubra_fis.pesquisa_bench";

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "fill") return fill(argv[2], std::atol(argv[3]));
    if (argc != 3) {
        std::fprintf(stderr, "uso: %s fill LEDGER ROWS | open5|openreport|search5|searchreport LEDGER\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string mode = argv[1];
    nubra::server::install();
    nubra::data::Database host(QStringLiteral("Host"));
    host.setParams({QStringLiteral("SERVER NAME=") + QString::fromLocal8Bit(argv[2])});
    host.open();
    nubra::shell::startUp();
    nubra::shell::DBSync(host.handle());

    double ms = -1;
    // "Iniciado" on the indexed code: the ten codes C00500000 to C00500009 in
    // the middle of the table (several rows, so the dialog stays open).
    const QString wanted = QStringLiteral("C0050000");
    if (mode == "open5" || mode == "search5") {
        auto* d = Ex_F_PesquisaGlobal5();
        const double first = timeFirstScreen([&] { d->Open(QString::fromUtf8(kSql), 1, 1, 1, nubra::search::pgWordSearch, QString()); },
                                             [&](QWidget* w) {
                                                 if (mode == "search5") ms = timeSearch(w, wanted);
                                                 closeDialog(w);
                                             });
        if (mode == "open5") ms = first;
    } else if (mode == "openreport" || mode == "searchreport") {
        auto* d = Ex_F_PesquisaGlobal5Report();
        auto& p = d->parametrosPesquisa();
        p.Sql = QString::fromUtf8(kSqlReport);
        p.utilizaMultiplasSelecao = true;
        p.nomeCampoAtivo = QStringLiteral("ATIVO");
        p.DefaultField = 1;
        p.DefaultOperator = 1;
        const double first = timeFirstScreen([&] { d->Open(); },
                                             [&](QWidget* w) {
                                                 if (mode == "searchreport") ms = timeSearch(w, wanted);
                                                 closeDialog(w);
                                             });
        if (mode == "openreport") ms = first;
    } else {
        std::fprintf(stderr, "modo desconhecido: %s\n", mode.c_str());
        return 2;
    }
    nubra::shell::LibExit();
    nubra::shell::shutDown();
    std::printf("%.1f\n", ms);
    return ms < 0 ? 1 : 0;
}
