#pragma once
// Small files and format settings for tests.

#include "platform/toolkit/FormatSettings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace nubra::test {

// Writes bytes to dir/name and returns the path.
inline QString writeFile(const QString& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(dir).filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return path;
}

// An environment variable set for the lifetime of the object, then put back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// The Brazilian decimal comma for the lifetime of the object, whatever the
// machine's locale says.
class BrazilianFormat {
public:
    BrazilianFormat()
    {
        qputenv("NUBRA_DECIMAL_SEPARATOR", ",");
        qputenv("NUBRA_THOUSAND_SEPARATOR", ".");
        toolkit::reloadFormatSettings();
    }
    ~BrazilianFormat()
    {
        qunsetenv("NUBRA_DECIMAL_SEPARATOR");
        qunsetenv("NUBRA_THOUSAND_SEPARATOR");
        toolkit::reloadFormatSettings();
    }
    BrazilianFormat(const BrazilianFormat&) = delete;
    BrazilianFormat& operator=(const BrazilianFormat&) = delete;
};

} // namespace nubra::test
