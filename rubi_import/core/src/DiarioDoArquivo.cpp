#include "DiarioDoArquivo.h"

#include "rubi_import/core/RubiLayout.h"

#include "platform/base/Error.h"

namespace nubra::rubi {

namespace {

// The copy was read cleanly once: a finding now means it is not the file
// that was validated, and nothing of it may be written.
class SemAchados : public Achados {
public:
    void inconsistencia(int linha, const QString& campo, const QString& mensagem) override
    {
        throw nubra::Error(
            QStringLiteral("A linha %1 do arquivo mudou entre a validação e a gravação (%2: %3).").arg(linha).arg(campo, mensagem));
    }
};

} // namespace

// The copy's lines in order, each validated again, with the entry it
// belongs to.
class LeitorDoArquivo {
public:
    explicit LeitorDoArquivo(const DiarioDoArquivo& d) : d_(d), reader_(d.copia_, kTamanhoLinha) { }

    bool proxima()
    {
        if (!reader_.next()) return false;
        ++numero_;
        linha_ = validaLinha(converteLinha(QByteArrayView(reader_.bytes()), datas_), numero_, d_.regras_, d_.respostas_, achados_);
        if (abreLancamento(numero_, d_.porLinha_)) {
            if (proximoId_ >= d_.ids_.size())
                throw nubra::Error(QStringLiteral("A linha %1 abre um lançamento sem identificador.").arg(numero_));
            id_ = d_.ids_[proximoId_++];
        }
        return true;
    }
    int numero() const { return numero_; }
    const LinhaValidada& linha() const { return linha_; }
    qint64 id() const { return id_; }
    bool abre() const { return abreLancamento(numero_, d_.porLinha_); }
    // Whether a later line can still open an entry.
    bool maisLancamentos() const { return d_.porLinha_; }

private:
    const DiarioDoArquivo& d_;
    RubiLineReader reader_;
    SemAchados achados_;
    bytes::DatasDaLinha datas_;
    int numero_ = 0;
    LinhaValidada linha_;
    qint64 id_ = 0;
    qint64 proximoId_ = 0;
};

namespace {

class LancamentosDoArquivo : public Leitor<LancamentoContabil> {
public:
    explicit LancamentosDoArquivo(const DiarioDoArquivo& d) : linhas_(d) { }
    bool proximo(LancamentoContabil& out) override
    {
        // One entry for the file: line 1's, and nothing more to read.
        if (fim_) return false;
        while (linhas_.proxima()) {
            if (!linhas_.abre()) continue;
            out = lancamentoDaLinha(linhas_.numero(), linhas_.linha(), linhas_.id());
            fim_ = !linhas_.maisLancamentos();
            return true;
        }
        fim_ = true;
        return false;
    }

private:
    LeitorDoArquivo linhas_;
    bool fim_ = false;
};

class ItensDoArquivo : public Leitor<ItemLancamentoContabil> {
public:
    explicit ItensDoArquivo(const DiarioDoArquivo& d) : linhas_(d) { }
    bool proximo(ItemLancamentoContabil& out) override
    {
        while (proximo_ == quantos_) {
            if (!linhas_.proxima()) return false;
            quantos_ = itensDaLinha(linhas_.numero(), linhas_.linha(), linhas_.id(), itens_);
            proximo_ = 0;
        }
        out = itens_[proximo_++];
        return true;
    }

private:
    LeitorDoArquivo linhas_;
    ItemLancamentoContabil itens_[2];
    int quantos_ = 0;
    int proximo_ = 0;
};

} // namespace

DiarioDoArquivo::DiarioDoArquivo(const RubiFile& copia, const RegrasDaLinha& regras, bool porLinha, RespostasGravadas& respostas,
                                 Consecutivos ids, qint64 itens)
    : copia_(copia), regras_(regras), porLinha_(porLinha), respostas_(respostas), ids_(std::move(ids)), itens_(itens)
{
    respostas_.soDaMemoria();
}

std::unique_ptr<Leitor<LancamentoContabil>> DiarioDoArquivo::leLancamentos() const { return std::make_unique<LancamentosDoArquivo>(*this); }

std::unique_ptr<Leitor<ItemLancamentoContabil>> DiarioDoArquivo::leItens() const { return std::make_unique<ItensDoArquivo>(*this); }

} // namespace nubra::rubi
