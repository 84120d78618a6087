#pragma once
// An import view that records what the run shows and asks for.

#include "rubi_import/core/ImportView.h"

#include <QStringList>
#include <vector>

namespace nubra::test {

class RecordingImportView : public rubi::ImportView {
public:
    struct Message {
        QString text;
        rubi::MessageIcon icon;
    };
    std::vector<Message> messages;
    std::vector<rubi::InconsistencyList> previews;
    std::vector<rubi::ImportControl> focus;
    QStringList statuses;
    QStringList questions;
    bool answer = true; // what every question is answered ("Sim" unless a test says)
    int fileSelections = 0;
    int progress = -1;
    int maximum = -1;

    void showMessage(const QString& text, rubi::MessageIcon icon) override { messages.push_back({text, icon}); }
    void setProgressMaximum(int m) override { maximum = m; }
    void setProgress(int v) override { progress = v; }
    void setStatus(const QString& text) override { statuses << text; }
    void focusControl(rubi::ImportControl c) override { focus.push_back(c); }
    void selectFileText() override { ++fileSelections; }
    bool confirm(const QString& text) override
    {
        questions << text;
        return answer;
    }
    void previewReport(const rubi::InconsistencyList& rows) override { previews.push_back(rows); }
};

} // namespace nubra::test
