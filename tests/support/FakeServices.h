// Services for window tests: beeps are counted, boxes are recorded instead of shown, the save
// dialog is answered by the test, and documents are recorded instead of opened.
#pragma once

#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include "platform/Services.h"

namespace testsupport {

// A save dialog the window asked for: over what, and with what.
struct AskedSaveDialog {
    QWidget* owner;
    platform::SaveFileRequest request;
};

struct ShownBox {
    enum class Kind { Error, Message };
    Kind kind;
    QWidget* owner;
    QString title;
    QString text;
};

class FakeServices : public platform::Services {
public:
    int beeps = 0;
    std::vector<ShownBox> boxes;
    std::vector<QString> openedDocuments;
    // Answers the save dialog: gets what the window asked, returns the path of the file the
    // user confirms, or nothing to cancel. Unset, a save dialog is an unexpected box and fails
    // the test. Every dialog asked for is recorded.
    std::function<std::optional<QString>(const platform::SaveFileRequest&)> saveDialogAnswer;
    std::vector<AskedSaveDialog> saveDialogs;
    // Answers yes-no questions: gets the question's text, returns true for Yes. Unset, a
    // question is an unexpected box and fails the test. Every question asked is recorded.
    std::function<bool(const QString&)> yesNoAnswer;
    std::vector<ShownBox> questions;

    void Beep() override { ++beeps; }
    void ShowErrorBox(QWidget* owner, const QString& title, const QString& text) override {
        boxes.push_back({ShownBox::Kind::Error, owner, title, text});
    }
    void ShowMessageBox(QWidget* owner, const QString& title, const QString& text) override {
        boxes.push_back({ShownBox::Kind::Message, owner, title, text});
    }
    std::optional<QString> AskSaveFileName(QWidget* owner,
                                           const platform::SaveFileRequest& request) override {
        saveDialogs.push_back({owner, request});
        if (!saveDialogAnswer) {
            ADD_FAILURE() << "a save dialog opened that the test did not expect";
            return std::nullopt;
        }
        return saveDialogAnswer(request);
    }
    bool AskYesNo(QWidget* owner, const QString& title, const QString& text) override {
        questions.push_back({ShownBox::Kind::Message, owner, title, text});
        if (!yesNoAnswer) {
            ADD_FAILURE() << "a question was asked that the test did not expect: "
                          << text.toStdString();
            return false;
        }
        return yesNoAnswer(text);
    }
    void OpenDocument(const QString& path) override { openedDocuments.push_back(path); }
};

} // namespace testsupport
