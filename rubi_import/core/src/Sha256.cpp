#include "rubi_import/core/Sha256.h"

#include "platform/base/Error.h"

#include <QByteArray>
#include <openssl/evp.h>

namespace nubra::rubi {

namespace {

[[noreturn]] void failed() { throw nubra::Error(QStringLiteral("Não foi possível calcular o resumo SHA-256 do arquivo.")); }

} // namespace

void Sha256::Free::operator()(evp_md_ctx_st* ctx) const { EVP_MD_CTX_free(ctx); }

Sha256::Sha256() : ctx_(EVP_MD_CTX_new())
{
    if (!ctx_ || EVP_DigestInit_ex(ctx_.get(), EVP_sha256(), nullptr) != 1) failed();
}

Sha256::~Sha256() = default;

void Sha256::addData(const char* data, qint64 size)
{
    if (size > 0 && EVP_DigestUpdate(ctx_.get(), data, size_t(size)) != 1) failed();
}

QString Sha256::hex()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx_.get(), digest, &length) != 1) failed();
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

} // namespace nubra::rubi
