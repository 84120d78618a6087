#include "masterdata/MasterData.h"

namespace nubra::masterdata {

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Empresas: return QStringLiteral("empresas");
    case Kind::Filiais: return QStringLiteral("filiais");
    case Kind::Contas: return QStringLiteral("contas");
    case Kind::Historicos: return QStringLiteral("historicos");
    case Kind::Fechamentos: return QStringLiteral("fechamentos");
    }
    return QString();
}

const std::vector<Kind>& allKinds()
{
    static const std::vector<Kind> k = {Kind::Empresas, Kind::Filiais, Kind::Contas, Kind::Historicos, Kind::Fechamentos};
    return k;
}

std::optional<Kind> kindFromName(const QString& name)
{
    const QString n = name.trimmed().toLower();
    for (Kind k : allKinds())
        if (kindName(k) == n) return k;
    if (n == QStringLiteral("históricos")) return Kind::Historicos;
    return std::nullopt;
}

const std::vector<Column>& columns(Kind kind)
{
    static const std::vector<Column> empresas = {
        {QStringLiteral("codigo"), true, QStringLiteral("código da empresa (também o de cada estabelecimento filial)")},
        {QStringLiteral("razao_social"), true, QStringLiteral("razão social")},
        {QStringLiteral("nome_fantasia"), false, QStringLiteral("nome fantasia")},
        {QStringLiteral("cnpj"), false, QStringLiteral("CNPJ, 14 dígitos com ou sem pontuação")},
        {QStringLiteral("ativo"), false, QStringLiteral("S ou N (padrão S); N desativa a empresa")},
    };
    static const std::vector<Column> filiais = {
        {QStringLiteral("empresa"), true, QStringLiteral("código da empresa dona da filial")},
        {QStringLiteral("filial"), true, QStringLiteral("código da filial na empresa (o do arquivo do RUBI)")},
        {QStringLiteral("empresa_da_filial"), true, QStringLiteral("código do estabelecimento, cadastrado como empresa")},
        {QStringLiteral("coligada"), false, QStringLiteral("S para uma coligada, N para uma filial (padrão N)")},
    };
    static const std::vector<Column> contas = {
        {QStringLiteral("empresa"), true, QStringLiteral("código da empresa (a matriz, não um estabelecimento filial)")},
        {QStringLiteral("conta"), true, QStringLiteral("número da conta, como o RUBI o exporta")},
        {QStringLiteral("classificacao"), false, QStringLiteral("classificação no plano, como 1.1.01.001")},
        {QStringLiteral("descricao"), true, QStringLiteral("descrição da conta")},
        {QStringLiteral("centro_de_custo"), false, QStringLiteral("S quando a conta exige centro de custo (padrão N)")},
    };
    static const std::vector<Column> historicos = {
        {QStringLiteral("codigo"), true, QStringLiteral("código do histórico, como o RUBI o exporta")},
        {QStringLiteral("descricao"), true, QStringLiteral("descrição do histórico")},
    };
    static const std::vector<Column> fechamentos = {
        {QStringLiteral("empresa"), true, QStringLiteral("código da empresa")},
        {QStringLiteral("data_fechamento"), true, QStringLiteral("lançamentos até esta data (dd/mm/aaaa) ficam recusados")},
    };
    switch (kind) {
    case Kind::Empresas: return empresas;
    case Kind::Filiais: return filiais;
    case Kind::Contas: return contas;
    case Kind::Historicos: return historicos;
    case Kind::Fechamentos: return fechamentos;
    }
    return empresas;
}

} // namespace nubra::masterdata
