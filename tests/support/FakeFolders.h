// Folders for window tests: the root folder is whatever the test names, and the current
// directory is a value of the test's own, so that no test moves the process's current
// directory or changes HOME. The system's folders have their own tests (test_paths).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <string>

#include "platform/Paths.h"

namespace testsupport {

class FakeFolders : public platform::Folders {
public:
    // The system's bytes, ending with '/'; empty: no home is known.
    std::string root;
    // What the system would report: no closing '/' except at the root; empty when the folder
    // has been removed.
    QString current;

    std::string HomeFolderPath() const override { return root; }
    QString HomeFolder() const override {
        return QFile::decodeName(QByteArray::fromStdString(root));
    }
    QString CurrentDirectory() const override { return current; }
    // Like the system, refuses a folder that does not exist.
    bool SetCurrentDirectory(const QString& path) override {
        if (!QFileInfo(path).isDir()) {
            return false;
        }
        current = QFileInfo(path).absoluteFilePath();
        return true;
    }
};

} // namespace testsupport
