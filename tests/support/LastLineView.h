#pragma once
// A recording view that runs something once validation has reached the last
// line, that is right before the writing begins.

#include "support/RecordingImportView.h"

#include <functional>
#include <utility>

namespace nubra::test {

class LastLineView : public RecordingImportView {
public:
    std::function<void()> atLastLine;
    int lines = 0;
    void setStatus(const QString& text) override
    {
        RecordingImportView::setStatus(text);
        validating = text.startsWith(QStringLiteral("Verificando integridade do conteúdo"));
    }
    void setProgress(int v) override
    {
        RecordingImportView::setProgress(v);
        if (validating && v == lines && atLastLine) std::exchange(atLastLine, nullptr)();
    }

private:
    bool validating = false;
};

} // namespace nubra::test
