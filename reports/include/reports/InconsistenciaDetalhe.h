#pragma once
// One accounting inconsistency read whole on screen: its company, date, key,
// kind and document, and its whole description, in a read-only box whose
// text can be selected and copied. The grid's cells are cut to their widths.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace nubra::reports {

struct Inconsistencia {
    QString empresa;
    QString data;
    QString chave;
    QString especie;
    QString documento;
    QString descricao; // DESCRICAO_ERRO, whole
};

class InconsistenciaDetalhe : public QDialog {
public:
    InconsistenciaDetalhe(const Inconsistencia& inconsistencia, QWidget* parent);

    QLineEdit* E_Empresa = nullptr;
    QLineEdit* E_Data = nullptr;
    QLineEdit* E_Chave = nullptr;
    QLineEdit* E_Especie = nullptr;
    QLineEdit* E_Documento = nullptr;
    QPlainTextEdit* M_Descricao = nullptr;
    QPushButton* B_Fechar = nullptr;

    void setVisible(bool visible) override;

private:
    bool placed_ = false;
};

} // namespace nubra::reports
