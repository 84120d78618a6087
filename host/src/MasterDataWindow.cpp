#include "host/MasterDataWindow.h"

#include "masterdata/CsvReader.h"
#include "masterdata/CsvWriter.h"
#include "platform/data/Database.h"
#include "platform/data/ErrorTexts.h"
#include "platform/toolkit/MessagePresenter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace nubra::host {

namespace {

const QString kAlias = QStringLiteral("Nubra_Cadastros");

QString title(masterdata::Kind kind)
{
    switch (kind) {
    case masterdata::Kind::Empresas: return QStringLiteral("Empresas");
    case masterdata::Kind::Filiais: return QStringLiteral("Filiais");
    case masterdata::Kind::Contas: return QStringLiteral("Plano de contas");
    case masterdata::Kind::Historicos: return QStringLiteral("Históricos");
    case masterdata::Kind::Fechamentos: return QStringLiteral("Fechamentos");
    }
    return QString();
}

// The columns that make a row's key: fixed once the row exists.
int keyColumns(masterdata::Kind kind) { return kind == masterdata::Kind::Filiais || kind == masterdata::Kind::Contas ? 2 : 1; }

// One row's form: a box per column, the key fixed when changing; OK writes
// through the window and keeps the form open with the problems, if any.
class RowForm : public QDialog {
public:
    RowForm(MasterDataWindow& window, masterdata::Kind kind, const QStringList& values, bool adding) : QDialog(&window)
    {
        setObjectName(QStringLiteral("RowForm"));
        setWindowTitle(QStringLiteral("%1 - %2").arg(title(kind), adding ? QStringLiteral("incluir") : QStringLiteral("alterar")));
        auto* form = new QFormLayout;
        const auto& cols = masterdata::columns(kind);
        for (size_t c = 0; c < cols.size(); ++c) {
            auto* edit = new QLineEdit(values.value(int(c)), this);
            edit->setObjectName(cols[c].name);
            edit->setToolTip(cols[c].help);
            edit->setEnabled(adding || int(c) >= keyColumns(kind));
            form->addRow(cols[c].name + (cols[c].required ? QStringLiteral(" *") : QString()), edit);
            edits_.push_back(edit);
        }
        problems_ = new QLabel(this);
        problems_->setObjectName(QStringLiteral("L_Problemas"));
        problems_->setStyleSheet(QStringLiteral("color: #b00000"));
        problems_->setWordWrap(true);
        problems_->hide();
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(buttons, &QDialogButtonBox::accepted, this, [this, &window, kind] {
            QStringList values;
            for (QLineEdit* e : edits_) values << e->text();
            const QStringList problems = window.writeRow(kind, values);
            if (problems.isEmpty()) {
                accept();
                return;
            }
            problems_->setText(QStringLiteral("Nada foi gravado:\n") + problems.join(u'\n'));
            problems_->show();
        });
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(problems_);
        layout->addWidget(buttons);
    }

private:
    std::vector<QLineEdit*> edits_;
    QLabel* problems_ = nullptr;
};

} // namespace

MasterDataWindow::MasterDataWindow(const QStringList& ledgerParams, QWidget* parent) : QDialog(parent), params_(ledgerParams)
{
    setObjectName(QStringLiteral("MasterDataWindow"));
    setWindowTitle(QStringLiteral("Cadastros"));
    C_Tipo = new QComboBox(this);
    C_Tipo->setObjectName(QStringLiteral("C_Tipo"));
    for (masterdata::Kind k : masterdata::allKinds()) C_Tipo->addItem(title(k), int(k));
    G_Linhas = new QTableWidget(this);
    G_Linhas->setObjectName(QStringLiteral("G_Linhas"));
    G_Linhas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    G_Linhas->setSelectionBehavior(QAbstractItemView::SelectRows);
    G_Linhas->setSelectionMode(QAbstractItemView::SingleSelection);
    G_Linhas->verticalHeader()->hide();
    G_Linhas->horizontalHeader()->setStretchLastSection(true);
    L_Aviso = new QLabel(this);
    L_Aviso->setWordWrap(true);
    L_Aviso->hide();
    B_Incluir = new QPushButton(QStringLiteral("&Incluir..."), this);
    B_Alterar = new QPushButton(QStringLiteral("&Alterar..."), this);
    B_Desativar = new QPushButton(QStringLiteral("&Desativar"), this);
    B_Fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {B_Incluir, B_Alterar, B_Desativar}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(B_Fechar);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Cadastro:"), this));
    top->addWidget(C_Tipo);
    top->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(L_Aviso);
    layout->addWidget(G_Linhas, 1);
    layout->addLayout(buttons);
    connect(C_Tipo, &QComboBox::currentIndexChanged, this, [this] { reload(); });
    connect(B_Incluir, &QPushButton::clicked, this, [this] { edit(true); });
    connect(B_Alterar, &QPushButton::clicked, this, [this] { edit(false); });
    connect(G_Linhas, &QTableWidget::cellDoubleClicked, this, [this] { edit(false); });
    connect(B_Desativar, &QPushButton::clicked, this, [this] { deactivate(); });
    connect(B_Fechar, &QPushButton::clicked, this, &QDialog::accept);
    resize(820, 480);
    reload();
}

masterdata::Kind MasterDataWindow::kind() const { return masterdata::Kind(C_Tipo->currentData().toInt()); }

void MasterDataWindow::showKind(masterdata::Kind k) { C_Tipo->setCurrentIndex(C_Tipo->findData(int(k))); }

void MasterDataWindow::reload()
{
    rows_.clear();
    const auto& cols = masterdata::columns(kind());
    try {
        data::Database db(kAlias);
        db.setParams(params_);
        const masterdata::CsvFile file = masterdata::readCsv(masterdata::exportSpreadsheet(db, kind()));
        db.close();
        for (size_t r = 1; r < file.records.size(); ++r) rows_.push_back(file.records[r].fields);
        L_Aviso->hide();
    } catch (const std::exception& e) {
        L_Aviso->setText(QStringLiteral("Não foi possível ler o cadastro: %1").arg(data::localErrorText(QString::fromUtf8(e.what()))));
        L_Aviso->show();
    }
    G_Linhas->clear();
    G_Linhas->setColumnCount(int(cols.size()));
    QStringList headers;
    for (const masterdata::Column& c : cols) headers << c.name;
    G_Linhas->setHorizontalHeaderLabels(headers);
    G_Linhas->setRowCount(int(rows_.size()));
    for (size_t r = 0; r < rows_.size(); ++r)
        for (int c = 0; c < rows_[r].size(); ++c) G_Linhas->setItem(int(r), c, new QTableWidgetItem(rows_[r][c]));
    G_Linhas->resizeColumnsToContents();
    B_Desativar->setVisible(kind() == masterdata::Kind::Empresas);
}

QStringList MasterDataWindow::writeRow(masterdata::Kind k, const QStringList& values)
{
    QStringList header;
    for (const masterdata::Column& c : masterdata::columns(k)) header << c.name;
    QStringList problems;
    try {
        data::Database db(kAlias);
        db.setParams(params_);
        const masterdata::ImportSummary s = masterdata::importSpreadsheet(db, k, masterdata::writeCsv({header, values}), false);
        db.close();
        for (const masterdata::RowProblem& p : s.problems)
            problems << (p.field.isEmpty() ? p.message : QStringLiteral("%1: %2").arg(p.field, p.message));
    } catch (const std::exception& e) {
        problems << data::localErrorText(QString::fromUtf8(e.what()));
    }
    if (problems.isEmpty() && k == kind()) reload();
    return problems;
}

void MasterDataWindow::edit(bool adding)
{
    const int row = G_Linhas->currentRow();
    if (!adding && (row < 0 || row >= int(rows_.size()))) {
        toolkit::messagePresenter().show(QStringLiteral("Escolha na lista a linha a alterar."), toolkit::MessageIcon::Information, this);
        return;
    }
    RowForm form(*this, kind(), adding ? QStringList() : rows_[size_t(row)], adding);
    form.exec();
}

void MasterDataWindow::deactivate()
{
    const int row = G_Linhas->currentRow();
    if (kind() != masterdata::Kind::Empresas || row < 0 || row >= int(rows_.size())) return;
    QStringList values = rows_[size_t(row)];
    values[4] = QStringLiteral("N"); // ativo
    const QStringList problems = writeRow(kind(), values);
    if (!problems.isEmpty())
        toolkit::messagePresenter().show(QStringLiteral("A empresa não foi desativada:\n") + problems.join(u'\n'),
                                         toolkit::MessageIcon::Warning, this);
}

} // namespace nubra::host
