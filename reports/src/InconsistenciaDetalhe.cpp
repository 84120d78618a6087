#include "reports/InconsistenciaDetalhe.h"

#include "platform/toolkit/WindowPlacement.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nubra::reports {

namespace {

QLineEdit* campo(const char* nome, const QString& texto, QWidget* parent)
{
    auto* e = new QLineEdit(texto, parent);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    e->setCursorPosition(0);
    return e;
}

} // namespace

InconsistenciaDetalhe::InconsistenciaDetalhe(const Inconsistencia& i, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_InconsistenciaDetalhe"));
    setWindowTitle(QStringLiteral("Inconsistência Contábil"));
    E_Empresa = campo("E_Empresa", i.empresa, this);
    E_Data = campo("E_Data", i.data, this);
    E_Chave = campo("E_Chave", i.chave, this);
    E_Especie = campo("E_Especie", i.especie, this);
    E_Documento = campo("E_Documento", i.documento, this);
    M_Descricao = new QPlainTextEdit(i.descricao, this);
    M_Descricao->setObjectName(QStringLiteral("M_Descricao"));
    M_Descricao->setReadOnly(true);
    M_Descricao->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Empresa:"), E_Empresa);
    form->addRow(QStringLiteral("Data:"), E_Data);
    form->addRow(QStringLiteral("Chave:"), E_Chave);
    form->addRow(QStringLiteral("Espécie:"), E_Especie);
    form->addRow(QStringLiteral("Documento:"), E_Documento);
    form->addRow(QStringLiteral("Descrição:"), M_Descricao);

    auto* buttons = new QDialogButtonBox(this);
    B_Fechar = buttons->addButton(QStringLiteral("&Fechar"), QDialogButtonBox::RejectRole);
    B_Fechar->setObjectName(QStringLiteral("B_Fechar"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addWidget(buttons);
    resize(600, 380);
    // The description first: the text a user came to read and copy.
    M_Descricao->setFocus();
}

void InconsistenciaDetalhe::setVisible(bool visible)
{
    if (visible && !placed_ && !isVisible()) {
        placed_ = true;
        toolkit::placeCentred(*this);
    }
    QDialog::setVisible(visible);
}

} // namespace nubra::reports
