#pragma once
// Opening an address with the desktop's default handler; faked in tests.
#include <QDesktopServices>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace kvr {

class DesktopServices {
public:
    virtual ~DesktopServices() = default;
    // False when no handler could be started.
    virtual bool openAddress(const QString& address) = 0;
};

class QtDesktopServices final : public DesktopServices {
public:
    bool openAddress(const QString& address) override {
        return QDesktopServices::openUrl(QUrl::fromUserInput(address));
    }
};

class RecordingDesktopServices final : public DesktopServices {
public:
    bool openAddress(const QString& address) override {
        opened.append(address);
        return opens;
    }
    QStringList opened;
    bool opens = true;  // false: the desktop has no handler for addresses
};

}  // namespace kvr
