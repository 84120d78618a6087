#include "host/SpreadsheetImport.h"

#include "platform/data/Database.h"
#include "platform/data/ErrorTexts.h"
#include "platform/toolkit/FileIcons.h"
#include "platform/toolkit/MessagePresenter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <algorithm>

namespace nubra::host {

namespace {

QString kindTitle(masterdata::Kind kind)
{
    switch (kind) {
    case masterdata::Kind::Empresas: return QStringLiteral("empresas");
    case masterdata::Kind::Filiais: return QStringLiteral("filiais");
    case masterdata::Kind::Contas: return QStringLiteral("plano de contas");
    case masterdata::Kind::Historicos: return QStringLiteral("históricos");
    case masterdata::Kind::Fechamentos: return QStringLiteral("fechamentos");
    }
    return QString();
}

int order(const std::optional<masterdata::Kind>& kind)
{
    if (!kind) return -1; // told first
    const auto& all = masterdata::allKinds();
    return int(std::find(all.begin(), all.end(), *kind) - all.begin());
}

} // namespace

std::vector<SheetOutcome> importSpreadsheets(const QStringList& ledgerParams, const QStringList& files)
{
    std::vector<std::pair<SheetOutcome, QByteArray>> read;
    for (const QString& path : files) {
        SheetOutcome o;
        o.file = path;
        QFile f(path);
        QByteArray bytes;
        if (!f.open(QIODevice::ReadOnly))
            o.failure = QStringLiteral("não foi possível ler o arquivo: %1").arg(f.errorString());
        else if (f.size() > masterdata::kMaxSpreadsheetBytes)
            o.failure =
                QStringLiteral("o arquivo tem mais de %1 MB: não é uma planilha de cadastro").arg(masterdata::kMaxSpreadsheetBytes >> 20);
        else
            bytes = f.readAll();
        if (o.failure.isEmpty()) o.kind = masterdata::kindOfSpreadsheet(bytes);
        read.emplace_back(o, bytes);
    }
    std::stable_sort(read.begin(), read.end(), [](const auto& a, const auto& b) { return order(a.first.kind) < order(b.first.kind); });

    std::vector<SheetOutcome> out;
    bool stopped = false;
    data::Database db(QStringLiteral("Nubra_Cadastro"));
    db.setParams(ledgerParams);
    for (auto& [o, bytes] : read) {
        if (stopped) {
            if (o.failure.isEmpty()) o.failure = QStringLiteral("não importada: corrija antes a planilha acima");
        } else if (o.failure.isEmpty() && o.kind) {
            try {
                o.summary = masterdata::importSpreadsheet(db, *o.kind, bytes, false);
            } catch (const std::exception& e) {
                o.failure = data::localErrorText(QString::fromUtf8(e.what()));
            }
        }
        // A file of no kind is left out and told; nothing depends on it.
        if (o.kind && (!o.failure.isEmpty() || !o.summary.written)) stopped = true;
        out.push_back(o);
    }
    db.close();
    return out;
}

QString describeOutcomes(const std::vector<SheetOutcome>& outcomes)
{
    QStringList parts;
    for (const SheetOutcome& o : outcomes) {
        const QString name = QFileInfo(o.file).fileName();
        if (!o.failure.isEmpty()) {
            parts << QStringLiteral("%1: %2").arg(name, o.failure);
        } else if (!o.kind) {
            QStringList kinds;
            for (masterdata::Kind k : masterdata::allKinds()) {
                QStringList cols;
                for (const masterdata::Column& c : masterdata::columns(k))
                    if (c.required) cols << c.name;
                kinds << QStringLiteral("%1 (%2)").arg(kindTitle(k), cols.join(u';'));
            }
            parts << QStringLiteral("%1: deixado de fora: o cabeçalho (primeira linha) não é o de nenhuma planilha de "
                                    "cadastro; as colunas obrigatórias são: %2.")
                         .arg(name, kinds.join(QStringLiteral(", ")));
        } else if (!o.summary.written) {
            // The same problem on consecutive lines (a company missing for
            // a whole chart) is one line of the message: "linhas 2 a 23".
            struct Run {
                int first, last;
                const masterdata::RowProblem* p;
            };
            std::vector<Run> runs;
            for (const masterdata::RowProblem& p : o.summary.problems) {
                if (!runs.empty() && runs.back().last + 1 == p.line && runs.back().p->field == p.field &&
                    runs.back().p->message == p.message)
                    runs.back().last = p.line;
                else
                    runs.push_back({p.line, p.line, &p});
            }
            QStringList lines;
            const size_t shown = std::min<size_t>(runs.size(), 20);
            for (size_t i = 0; i < shown; ++i) {
                const Run& r = runs[i];
                const QString where =
                    r.first == r.last ? QStringLiteral("linha %1").arg(r.first) : QStringLiteral("linhas %1 a %2").arg(r.first).arg(r.last);
                lines << (r.p->field.isEmpty() ? QStringLiteral("  %1: %2").arg(where, r.p->message)
                                               : QStringLiteral("  %1, %2: %3").arg(where, r.p->field, r.p->message));
            }
            if (runs.size() > shown) lines << QStringLiteral("  ... e mais %1.").arg(runs.size() - shown);
            parts << QStringLiteral("%1 (%2): nada foi gravado; %3 problema(s):\n%4")
                         .arg(name, kindTitle(*o.kind))
                         .arg(o.summary.problems.size())
                         .arg(lines.join(u'\n'));
        } else {
            parts << QStringLiteral("%1 (%2): %3 nova(s), %4 alterada(s), %5 sem alteração.")
                         .arg(name, kindTitle(*o.kind))
                         .arg(o.summary.inserted)
                         .arg(o.summary.updated)
                         .arg(o.summary.unchanged);
        }
    }
    return parts.join(QStringLiteral("\n\n"));
}

QString spreadsheetFolder()
{
    // The package installs the examples beside the documentation.
    const QString installed = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../share/doc/nubra/examples"));
    if (QFileInfo(installed).isDir()) return QDir::cleanPath(installed);
    return QDir::homePath();
}

bool runSpreadsheetImport(QWidget* parent, const QStringList& ledgerParams)
{
    QFileDialog dialog(parent, QStringLiteral("Importar planilhas de cadastro"));
    toolkit::prepareFileDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(
        {QStringLiteral("Planilhas CSV separadas por ponto e vírgula (*.csv *.txt)"), QStringLiteral("Todos os arquivos (*)")});
    dialog.setDirectory(spreadsheetFolder());
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Importar"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    const std::vector<SheetOutcome> outcomes = importSpreadsheets(ledgerParams, dialog.selectedFiles());
    // Files that are no spreadsheet of master data were left out: the
    // spreadsheets may still all have gone in.
    const bool sheets = std::any_of(outcomes.begin(), outcomes.end(), [](const SheetOutcome& o) { return o.kind.has_value(); });
    const bool all =
        sheets && std::all_of(outcomes.begin(), outcomes.end(), [](const SheetOutcome& o) { return !o.kind || o.summary.written; });
    const bool leftOut = std::any_of(outcomes.begin(), outcomes.end(), [](const SheetOutcome& o) { return !o.kind; });
    const QString head = !all ? QStringLiteral("Nem todas as planilhas foram importadas.")
        : leftOut             ? QStringLiteral("Planilhas importadas; os arquivos que não são planilhas de cadastro ficaram de fora.")
                              : QStringLiteral("Planilhas importadas.");
    toolkit::messagePresenter().show(head + QStringLiteral("\n\n") + describeOutcomes(outcomes),
                                     all ? toolkit::MessageIcon::Information : toolkit::MessageIcon::Warning, parent);
    return all;
}

} // namespace nubra::host
