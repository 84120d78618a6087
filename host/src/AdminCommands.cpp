#include "AdminCommands.h"

#include "Console.h"
#include "TablePrinter.h"

#include "LedgerTarget.h"
#include "SqlCells.h"
#include "ServerText.h"
#include "platform/data/Database.h"
#include "platform/data/ErrorTexts.h"
#include "platform/data/Errors.h"
#include "platform/data/LedgerName.h"
#include "platform/data/Query.h"
#include "platform/data/SqlTokenizer.h"
#include "platform/server/LedgerCopy.h"
#include "platform/server/LedgerServer.h"
#include "platform/settings/DeploymentSettings.h"

#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace nubra::host {

namespace {

bool parse(QCommandLineParser& parser, const QStringList& args, const QString& description)
{
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    if (!parser.parse(args)) {
        usage(parser.errorText());
        return false;
    }
    return true;
}

// nubra banco copiar: the ledger, in use or not, into a new file.
int copyLedger(const QString& from, const QString& to, bool replace)
{
    try {
        server::copyLedger(from, to, {}, replace);
    } catch (const server::CopyRefused& e) {
        return usage(e.message());
    } catch (const server::LedgerError& e) {
        err() << "nubra: " << e.message() << Qt::endl;
        return 3;
    }
    out() << "Banco " << data::displayLedgerName(from) << " copiado para " << data::displayLedgerName(to) << "." << Qt::endl;
    return 0;
}

} // namespace

int runBancoCommand(const QStringList& args)
{
    const QString uso = QStringLiteral("uso: nubra banco criar --banco CAMINHO [--demo] [--substituir] | "
                                       "nubra banco copiar --banco CAMINHO DESTINO [--substituir]");
    QCommandLineParser parser;
    const QCommandLineOption banco(QStringLiteral("banco"), kBancoHelp, QStringLiteral("CAMINHO"));
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Inclui os dados de demonstração (criar)."));
    const QCommandLineOption substituir(QStringLiteral("substituir"),
                                        QStringLiteral("Recria o banco (criar) ou substitui o DESTINO (copiar) se ele já existir."));
    parser.addOptions({banco, demo, substituir});
    parser.addPositionalArgument(QStringLiteral("criar"), QStringLiteral("Cria o banco do razão com o esquema completo."));
    parser.addPositionalArgument(QStringLiteral("copiar"),
                                 QStringLiteral("Copia o banco do razão, mesmo em uso, para o arquivo novo DESTINO "
                                                "(cópia de segurança; um banco no PostgreSQL se copia com pg_dump)."));
    if (!parse(parser, args,
               QStringLiteral("Administração do banco do razão.\nUso: nubra banco criar --banco CAMINHO [--demo] [--substituir]\n"
                              "     nubra banco copiar --banco CAMINHO DESTINO [--substituir]")))
        return 2;
    if (parser.isSet(QStringLiteral("help"))) {
        out() << helpText(parser);
        return 0;
    }
    const QStringList pos = parser.positionalArguments();
    const bool criar = pos == QStringList{QStringLiteral("criar")};
    const bool copiar = pos.size() == 2 && pos.front() == QLatin1String("copiar");
    if (!criar && !copiar) return usage(uso);
    if (!parser.isSet(banco) || parser.value(banco).trimmed().isEmpty())
        return usage(QStringLiteral("informe o arquivo do banco com --banco CAMINHO"));
    if (copiar) {
        if (parser.isSet(demo)) return usage(QStringLiteral("--demo vale só para nubra banco criar"));
        return copyLedger(parser.value(banco), pos.back(), parser.isSet(substituir));
    }

    server::CreateOptions options;
    options.demo = parser.isSet(demo);
    options.replace = parser.isSet(substituir);
    options.rolePassword = settings::value(settings::Key::RolePassword).value_or(QString());
    options.password = settings::value(settings::Key::Password).value_or(QString());
    try {
        server::createLedger(parser.value(banco), options);
    } catch (const server::LedgerError& e) {
        return usage(e.message());
    }
    out() << "Banco criado: " << data::displayLedgerName(parser.value(banco)) << (options.demo ? " (com dados de demonstração)" : "")
          << Qt::endl;
    // The embedded ledger's role matters only to a host that lets the
    // plug-in open a connection of its own (nubra hands it its own): no
    // warning there. On PostgreSQL the role is the sessions' way in.
    if (options.rolePassword.isEmpty() && data::postgres::isPostgresUri(parser.value(banco)))
        err() << "aviso: NUBRA_ROLE_PASSWORD (ou senha_papel em [banco] de ~/.config/nubra/nubra.ini) não está definida, e o "
                 "papel NUBRA_USER deste servidor não recebeu senha: se ele não tiver uma, o plug-in não poderá ativá-lo nas "
                 "conexões que abrir com este banco. Defina a senha e recrie o banco com --substituir, ou dê a senha ao papel "
                 "no PostgreSQL (ALTER ROLE \"NUBRA_USER\" PASSWORD '…')."
              << Qt::endl;
    return 0;
}

int runSqlCommand(const QStringList& args)
{
    QCommandLineParser parser;
    const QCommandLineOption banco(QStringLiteral("banco"), kBancoHelp, QStringLiteral("CAMINHO"));
    const QCommandLineOption bruto(QStringLiteral("bruto"),
                                   QStringLiteral("Valores sem formatação, para scripts: números com ponto "
                                                  "decimal e sem separador de milhares, datas "
                                                  "aaaa-mm-dd hh:mm:ss."));
    parser.addOptions({banco, bruto});
    parser.addPositionalArgument(QStringLiteral("COMANDO"), QStringLiteral("Comandos SQL; sem ele, lidos da entrada padrão."));
    if (!parse(parser, args,
               QStringLiteral("Executa comandos SQL no dialeto do servidor.\nUso: nubra sql --banco CAMINHO [--bruto] [COMANDO]\n"
                              "Os números e as datas saem no formato das outras tabelas do programa (brasileiro, salvo "
                              "NUBRA_DECIMAL_SEPARATOR / NUBRA_THOUSAND_SEPARATOR); --bruto os deixa sem formatação.")))
        return 2;
    if (parser.isSet(QStringLiteral("help"))) {
        out() << helpText(parser);
        return 0;
    }
    if (!parser.isSet(banco) || parser.value(banco).trimmed().isEmpty())
        return usage(QStringLiteral("informe o arquivo do banco com --banco CAMINHO"));
    const QStringList pos = parser.positionalArguments();
    if (pos.size() > 1) return usage(QStringLiteral("passe os comandos como um único argumento (entre aspas)"));
    const QString path = parser.value(banco);
    const CellStyle style = parser.isSet(bruto) ? CellStyle::Raw : CellStyle::Formatted;
    try {
        server::requireLedger(path, ledgerPassword());
    } catch (const server::LedgerError& e) {
        return usage(e.message());
    }

    QString script;
    if (pos.isEmpty()) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly)) return usage(QStringLiteral("não foi possível ler a entrada padrão"));
        script = QString::fromUtf8(in.readAll());
    } else {
        script = pos.front();
    }

    server::install();
    data::Database db(QStringLiteral("NUBRA_SQL"));
    db.setParams(ledgerParams(path));
    activateLedgerRole(db);
    QStringList statements;
    try {
        statements = data::splitSqlScript(script);
        db.open();
    } catch (const data::DataAccessError& e) {
        err() << "nubra: " << data::localErrorText(e.message()) << Qt::endl;
        return 1;
    }
    for (const QString& sql : statements) {
        try {
            data::Query q(QStringLiteral("NUBRA_SQL"));
            q.setSql(sql);
            if (q.params().count() > 0)
                return usage(QStringLiteral("nubra sql não associa valores a parâmetros (:%1)").arg(q.params()[0].name()));
            const QString word = sql.section(QRegularExpression(QStringLiteral("[^A-Za-z_]")), 0, 0, QString::SectionSkipEmpty).toUpper();
            if (word == QLatin1String("SELECT") || word == QLatin1String("WITH")) {
                q.open();
                QStringList headers;
                for (int i = 0; i < q.fieldCount(); ++i) headers << q.fieldName(i);
                TablePrinter table(headers);
                for (; !q.eof(); q.next()) {
                    QStringList cells;
                    std::vector<bool> numeric;
                    for (int i = 0; i < q.fieldCount(); ++i) {
                        const data::Value& v = q.field(i).value();
                        cells << cellText(v, style).replace(u'\n', u' ').replace(u'\r', u' ');
                        numeric.push_back(v.type() == data::DataType::Integer || v.type() == data::DataType::Float);
                    }
                    table.addRow(cells, numeric);
                }
                table.print(out());
                out() << "(" << table.rowCount() << (table.rowCount() == 1 ? " linha)" : " linhas)") << Qt::endl;
            } else {
                q.execSQL();
                if (word == QLatin1String("INSERT") || word == QLatin1String("UPDATE") || word == QLatin1String("DELETE"))
                    out() << q.rowsAffected() << (q.rowsAffected() == 1 ? " linha afetada." : " linhas afetadas.") << Qt::endl;
                else
                    out() << "Comando executado." << Qt::endl;
            }
        } catch (const data::DataAccessError& e) {
            // The administrator's own statement errors keep the server's
            // words; a failure of the server or its storage is told in the
            // user's.
            const auto* refused = dynamic_cast<const data::DatabaseError*>(&e);
            if (refused && refused->isServerFailure())
                err() << "nubra: " << data::withErrorCode(serverText(QStringLiteral("NUBRA_SQL"), e.message()), e.message()) << Qt::endl;
            else
                err() << "nubra: " << e.message() << Qt::endl;
            // A write refused on a ledger opened read-only: say why.
            if (const QString why = server::readOnlyReason(path); refused && refused->code() == 16000 && !why.isEmpty())
                err() << "nubra: " << why << Qt::endl;
            return 1;
        }
    }
    return 0;
}

} // namespace nubra::host
