#include "SearchPanel.h"

#include "platform/grid/GridTableView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace nubra::search {

const QStringList& operadoresPesquisa()
{
    static const QStringList list{QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                                  QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
                                  QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
    return list;
}

SearchChoosers searchChoosers(QWidget* parent, const QStringList& operators)
{
    SearchChoosers c;
    c.field = new QComboBox(parent);
    c.field->setObjectName(QStringLiteral("ComboBox1"));
    // Named for screen readers: no caption stands beside them.
    c.field->setAccessibleName(QStringLiteral("Campo da pesquisa"));
    c.operation = new QComboBox(parent);
    c.operation->setObjectName(QStringLiteral("ComboBox2"));
    c.operation->setAccessibleName(QStringLiteral("Operador da pesquisa"));
    c.operation->addItems(operators);
    c.box = new QLineEdit(parent);
    c.box->setObjectName(QStringLiteral("Word_Search"));
    c.box->setAccessibleName(QStringLiteral("Texto a pesquisar"));
    return c;
}

CaseModes caseModes(QWidget* parent, const QFont& font)
{
    CaseModes m;
    m.maiusculas = new QRadioButton(QStringLiteral("&Maiúsculas"), parent);
    m.maiusculas->setObjectName(QStringLiteral("RadioMaiuscula"));
    m.minusculas = new QRadioButton(QStringLiteral("Mi&núsculas"), parent);
    m.minusculas->setObjectName(QStringLiteral("RadioMinuscula"));
    m.identico = new QRadioButton(QStringLiteral("&Idêntico"), parent);
    m.identico->setObjectName(QStringLiteral("RadioIdentico"));
    for (QRadioButton* r : {m.maiusculas, m.minusculas, m.identico}) r->setFont(font);
    m.maiusculas->setChecked(true);
    return m;
}

CaseMode caseModeOf(const QRadioButton* minusculas, const QRadioButton* identico)
{
    if (minusculas->isChecked()) return CaseMode::Minusculas;
    if (identico->isChecked()) return CaseMode::Identico;
    return CaseMode::Maiusculas;
}

grid::GridTableView* resultGrid(QWidget* parent, data::Query& query)
{
    auto* g = new grid::GridTableView(parent);
    g->setObjectName(QStringLiteral("DBGrid1"));
    g->setAccessibleName(QStringLiteral("Resultado da pesquisa"));
    g->setAutoColumns(true);
    g->setRowIndicator(true);
    g->setQuery(&query);
    return g;
}

} // namespace nubra::search
