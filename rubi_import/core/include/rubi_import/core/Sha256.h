#pragma once
// SHA-256 of a file's bytes, fed as they are read: what an import batch is
// known by. OpenSSL's digest (hardware-assisted where the processor has it);
// Qt's own is several times slower on a payroll file of many megabytes.

#include <QString>
#include <memory>

struct evp_md_ctx_st;

namespace nubra::rubi {

class Sha256 {
public:
    Sha256(); // throws nubra::Error when the digest cannot be set up
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void addData(const char* data, qint64 size);
    // The digest in lowercase hex; the object is spent afterwards.
    QString hex();

private:
    struct Free {
        void operator()(evp_md_ctx_st* ctx) const;
    };
    std::unique_ptr<evp_md_ctx_st, Free> ctx_;
};

} // namespace nubra::rubi
