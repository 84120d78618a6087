// The run of "&Processar": input checks, the private copy of the file, the
// line count and the hand-over to validation and writing.

#include "rubi_import/core/ImportacaoLancamentoContabilRubi.h"

#include "rubi_import/core/Sha256.h"

#include "ImportStatements.h"
#include "rubi_import/core/Mensagens.h"

#include "platform/data/OpenLedgerFiles.h"
#include "platform/data/Query.h"
#include "platform/toolkit/SilentAbort.h"
#include "platform/toolkit/PrivateCopy.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <limits>
#include <sys/stat.h>

namespace nubra::rubi {

namespace {

const QString kSemEmpresa = QStringLiteral("Empresa não Informada!");
const QString kSemArquivo = QStringLiteral("Informe o arquivo a ser importado!");
const QString kArquivoInexistente = QStringLiteral("Arquivo Inexistente !");
const QString kArquivoMudou =
    QStringLiteral("O arquivo mudou enquanto era lido (outro programa o está gravando): a cópia lida não é um arquivo inteiro. "
                   "Aguarde que ele termine de ser gravado e processe-o novamente; nada foi gravado.");

// What tells a file's content changed without reading it again: its size,
// its modification and change times to the nanosecond and its inode (a
// file replaced by a rename).
struct FileStamp {
    qint64 size = 0;
    qint64 mtimeNs = 0, ctimeNs = 0;
    quint64 inode = 0;
    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> fileStamp(const QString& path)
{
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return FileStamp{qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
                     qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec, quint64(st.st_ino)};
}

const QString kBancoEmUso = QStringLiteral("O arquivo escolhido é o banco do razão em uso; escolha o arquivo exportado pelo RUBI.");
const QString kArquivoNaoComum = QStringLiteral(
    "O arquivo informado não é um arquivo comum (é uma pasta, um dispositivo ou um canal); informe o arquivo exportado pelo RUBI.");
const QString kArquivoVazio = QStringLiteral("O arquivo importado não possui dados, Verifique!");

// Whether the name, as typed, exists as something other than a regular file.
// Decided with stat alone: opening a FIFO would block the run.
bool existsButNotRegular(const QString& typed)
{
    struct stat st { };
    return ::stat(QFile::encodeName(typed).constData(), &st) == 0 && !S_ISREG(st.st_mode);
}

// The file-name part after the last path separator, as typed.
QString fileNamePart(const QString& typed)
{
    const qsizetype slash = qMax(typed.lastIndexOf(u'/'), typed.lastIndexOf(u'\\'));
    return typed.mid(slash + 1);
}

} // namespace

ImportacaoLancamentoContabilRubi::ImportacaoLancamentoContabilRubi(ImportView& view, const QString& databaseAlias)
    : view_(view), alias_(databaseAlias)
{ }

ImportacaoLancamentoContabilRubi::~ImportacaoLancamentoContabilRubi() = default;

void ImportacaoLancamentoContabilRubi::setFilialQuery(data::Query* qFilial) { qFilial_ = qFilial; }

data::Query& ImportacaoLancamentoContabilRubi::filialQuery()
{
    if (qFilial_) return *qFilial_;
    if (!ownFilial_) {
        ownFilial_ = std::make_unique<data::Query>(alias_);
        ownFilial_->setSql(QString::fromUtf8(sql::kFiliais));
    }
    return *ownFilial_;
}

// Empties the lists of the previous run; the memory they held goes back too.
void ImportacaoLancamentoContabilRubi::reset(const ImportRequest& request)
{
    request_ = request;
    file_.reset();
    linhas_ = 0;
    inconsistencias_.clear();
    memoria_.clear();
    diario_ = nullptr;
    sucesso_ = false;
    gravados_ = itensGravados_ = 0;
    sha256_.clear();
    reimportar_ = false;
    lote_.reset();
    totais_ = {};
}

// The line count and, in the same pass over the copy, its SHA-256: the
// content a batch is known by.
void ImportacaoLancamentoContabilRubi::contaLinhas()
{
    Sha256 hash;
    linhas_ = file_->countLines(&hash);
    sha256_ = hash.hex();
}

void ImportacaoLancamentoContabilRubi::prepare(const ImportRequest& request, QByteArray conteudo)
{
    reset(request);
    file_ = std::make_unique<RubiFile>(std::move(conteudo));
    contaLinhas();
}

ImportResult ImportacaoLancamentoContabilRubi::processar(const ImportRequest& request)
{
    // Step 2: the probe on the connection the writing will use, and empty lists.
    {
        data::Query probe(alias_);
        probe.setSql(QString::fromUtf8(sql::kProbe));
        probe.open();
    }
    reset(request);
    // F is closed on every way out of the run, also when an error ends it.
    const auto closeF = qScopeGuard([this] { file_.reset(); });

    // Steps 3 to 5: the inputs.
    if (request.codigoEmpresa.isNull() || request.codigoEmpresa.toText().isEmpty()) {
        view_.showMessage(kSemEmpresa, MessageIcon::Error);
        view_.focusControl(ImportControl::Empresa);
        throw toolkit::SilentAbort();
    }
    if (request.arquivo.trimmed().isEmpty()) {
        view_.showMessage(kSemArquivo, MessageIcon::Error);
        view_.focusControl(ImportControl::Arquivo);
        throw toolkit::SilentAbort();
    }
    if (!QFileInfo(request.arquivo).isFile()) {
        view_.showMessage(existsButNotRegular(request.arquivo) ? kArquivoNaoComum : kArquivoInexistente, MessageIcon::Error);
        view_.focusControl(ImportControl::Arquivo);
        throw toolkit::SilentAbort();
    }
    // The ledger's files are SQLite's alone: copying one would release the
    // locks this process's connections hold on it.
    if (data::isOpenLedgerFile(request.arquivo)) {
        view_.showMessage(kBancoEmUso, MessageIcon::Error);
        view_.focusControl(ImportControl::Arquivo);
        throw toolkit::SilentAbort();
    }

    // Steps 6 and 7: the run's own copy in the private temporary folder
    // (the chosen file is only read, once), then its lines counted.
    const std::optional<FileStamp> antes = fileStamp(request.arquivo);
    file_ = std::make_unique<RubiFile>(toolkit::copyToPrivateFolder(request.arquivo, fileNamePart(request.arquivo)));
    contaLinhas();
    // The file imported is the file read: one that another program was
    // writing while it was copied may mix its old and new contents.
    if (!antes || fileStamp(request.arquivo) != antes) {
        file_.reset();
        view_.showMessage(kArquivoMudou, MessageIcon::Error);
        view_.focusControl(ImportControl::Arquivo);
        throw toolkit::SilentAbort();
    }

    // Steps 8 and 9: the line count.
    view_.setProgressMaximum(int(qMin<qint64>(linhas_, std::numeric_limits<int>::max())));
    if (linhas_ == 0) {
        file_.reset();
        view_.showMessage(kArquivoVazio, MessageIcon::Warning);
        view_.selectFileText();
        view_.setStatus(QString());
        view_.setProgress(0);
        throw toolkit::SilentAbort();
    }

    // The same content imported before for this company: asked before the
    // structure check, so a refusal costs no validation and writes nothing.
    verifica_reimportacao();

    // Step 10: structure, then content (which writes when all is clean).
    valida_estrutura();
    valida_lancamento_contabil(); // closes F itself

    // Step 11: the closing message, whatever it says, with the warning icon.
    view_.showMessage(mensagem_, MessageIcon::Warning);
    view_.selectFileText();
    view_.setStatus(QString());
    view_.setProgress(0);

    ImportResult result;
    result.mensagem = mensagem_;
    result.inconsistencias = inconsistencias_;
    result.lancamentos = gravados_;
    result.itens = itensGravados_;
    result.success = sucesso_;
    result.simulacao = request.simular;
    result.lote = lote_;
    // Handed over, not copied: a million entries' totals are 16 MB.
    result.totais = std::move(totais_);
    totais_ = {};
    return result;
}

} // namespace nubra::rubi
