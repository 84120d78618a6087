#include "Console.h"

#include "platform/toolkit/SystemError.h"

#include <QCommandLineParser>
#include <QIODevice>
#include <cerrno>
#include <unistd.h>

namespace nubra::host {

namespace {

// Standard output written straight to its descriptor, remembering why the
// first write failed: stdio's buffer would lose the reason (a full disk, a
// closed pipe) before anyone asked.
class StandardOutput final : public QIODevice {
public:
    StandardOutput() { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    int failure() const { return failure_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        qint64 done = 0;
        while (done < size) {
            const ssize_t n = ::write(STDOUT_FILENO, data + done, size_t(size - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (failure_ == 0) failure_ = n < 0 ? errno : EIO;
                return -1;
            }
            done += n;
        }
        return done;
    }

private:
    int failure_ = 0;
};

StandardOutput& standardOutput()
{
    static StandardOutput device;
    return device;
}

} // namespace

QTextStream& out()
{
    static QTextStream s(&standardOutput());
    return s;
}

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

int usage(const QString& message)
{
    err() << "nubra: " << message << Qt::endl;
    return 2;
}

int finishOutput(int status)
{
    out().flush();
    int failure = standardOutput().failure();
    if (failure == 0 && out().status() != QTextStream::Ok) failure = EIO;
    if (failure == 0) return status;
    err() << "nubra: não foi possível escrever a saída: " << toolkit::systemErrorText(failure) << Qt::endl;
    return 3;
}

QString helpText(const QCommandLineParser& parser)
{
    const QString text = parser.helpText();
    return text.mid(text.indexOf(u'\n') + 1);
}

} // namespace nubra::host
