#include "UserCommands.h"

#include "Console.h"
#include "LedgerTarget.h"
#include "TablePrinter.h"

#include "platform/server/LedgerUsers.h"

#include <QCommandLineParser>

namespace nubra::host {

namespace {

const QString kUso = QStringLiteral("uso: nubra usuarios conceder USUARIO EMPRESA... --banco URI | "
                                    "nubra usuarios revogar USUARIO [EMPRESA...] --banco URI | nubra usuarios listar --banco URI");

std::optional<QList<qint64>> companyCodes(const QStringList& texts)
{
    QList<qint64> codes;
    for (const QString& t : texts) {
        bool ok = false;
        const qint64 c = t.trimmed().toLongLong(&ok);
        if (!ok) return std::nullopt;
        codes << c;
    }
    return codes;
}

QString membership(const server::LoginAccess& a)
{
    if (!a.member) return QStringLiteral("não é membro");
    return a.inherits ? QStringLiteral("membro, herda sem SET ROLE") : QStringLiteral("membro, só com SET ROLE");
}

} // namespace

int runUsersCommand(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Acesso dos usuários do PostgreSQL às empresas de um banco do razão compartilhado.\n"
                       "Uso: nubra usuarios conceder USUARIO EMPRESA... --banco URI\n"
                       "     nubra usuarios revogar USUARIO [EMPRESA...] --banco URI   (sem EMPRESA: todas)\n"
                       "     nubra usuarios listar --banco URI\n"
                       "USUARIO é um papel de login do servidor (CREATE ROLE … LOGIN); só um administrador do banco "
                       "(o dono do banco ou um superusuário) concede e revoga. Quem recebe acesso passa a ser membro de "
                       "NUBRA_USER sem herdar seus direitos: eles valem só com o papel ativado."));
    parser.addHelpOption();
    const QCommandLineOption banco(QStringLiteral("banco"), kBancoHelp, QStringLiteral("URI"));
    parser.addOption(banco);
    parser.addPositionalArgument(QStringLiteral("AÇÃO"), QStringLiteral("conceder, revogar ou listar."));
    if (!parser.parse(args)) return usage(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        out() << helpText(parser);
        return 0;
    }
    const QStringList pos = parser.positionalArguments();
    const QString what = pos.value(0);
    if (!parser.isSet(banco) || parser.value(banco).trimmed().isEmpty()) return usage(QStringLiteral("informe o banco com --banco URI"));
    const QString uri = ledgerServerName(parser.value(banco));
    try {
        if (what == QLatin1String("listar") && pos.size() == 1) {
            const std::vector<server::LoginAccess> all = server::listAccess(uri, ledgerPassword());
            TablePrinter::print(out(), {QStringLiteral("Usuário"), QStringLiteral("Empresas"), QStringLiteral("Papel NUBRA_USER")},
                                all.size(),
                                [&](size_t i) {
                                    QStringList codes;
                                    for (qint64 c : all[i].companies) codes << QString::number(c);
                                    const QString companies = all[i].administrator ? QStringLiteral("todas (administrador)")
                                        : codes.isEmpty()                          ? QStringLiteral("nenhuma")
                                                                                   : codes.join(QStringLiteral(", "));
                                    return QStringList{all[i].login, companies, membership(all[i])};
                                },
                                {false, false, false});
            return 0;
        }
        if ((what == QLatin1String("conceder") && pos.size() >= 3) || (what == QLatin1String("revogar") && pos.size() >= 2)) {
            const QString login = pos[1];
            const std::optional<QList<qint64>> codes = companyCodes(pos.mid(2));
            if (!codes) return usage(QStringLiteral("o código de empresa deve ser um número inteiro"));
            if (what == QLatin1String("conceder")) {
                server::grantCompanies(uri, ledgerPassword(), login, *codes);
                out() << QStringLiteral("Acesso de %1 às empresas %2 concedido.").arg(login, pos.mid(2).join(QStringLiteral(", ")))
                      << Qt::endl;
            } else {
                server::revokeCompanies(uri, ledgerPassword(), login, *codes);
                out() << (codes->isEmpty()
                              ? QStringLiteral("Acesso de %1 a todas as empresas revogado.").arg(login)
                              : QStringLiteral("Acesso de %1 às empresas %2 revogado.").arg(login, pos.mid(2).join(QStringLiteral(", "))))
                      << Qt::endl;
            }
            return 0;
        }
    } catch (const server::LedgerError& e) {
        return usage(e.message());
    }
    return usage(kUso);
}

} // namespace nubra::host
