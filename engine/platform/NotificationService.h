#pragma once
// NotificationService: local notifications the system shows later, outside
// the game, through four operations: register a channel, send a
// notification on a channel with an explicit identifier, cancel every shown
// notification, cancel every scheduled one. None of them waits for anything.
//
// Backends, chosen with Use: DesktopNotificationService
// (DesktopNotificationService.h; the session's default keeps the schedule
// in memory only, the game's run chooses the file and the timers) and
// FakeNotificationService (tests).
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/LocalClock.h"

namespace engine {

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;  // none 0, low 2, default 3, high 4
};

struct Notification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    CivilTime fireTime;  // local date and time
    bool cancelWhenTapped = true;
};

class NotificationService {
public:
    virtual ~NotificationService() = default;

    static NotificationService& Get();
    // nullptr: back to a fresh default desktop service.
    static void Use(std::unique_ptr<NotificationService> service);

    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    virtual void SendNotification(const Notification& notification, const std::string& channelId, int id) = 0;
    virtual void CancelAllDisplayedNotifications() = 0;
    virtual void CancelAllScheduledNotifications() = 0;
};

class FakeNotificationService final : public NotificationService {
public:
    struct Sent {
        Notification notification;
        std::string channel;
        int id = 0;
    };
    std::vector<NotificationChannel> channels;
    std::vector<Sent> sent;  // since the last cancel of scheduled ones
    // "channel", "send <id>", "cancel displayed", "cancel scheduled", in order.
    std::vector<std::string> calls;

    void RegisterChannel(const NotificationChannel& channel) override;
    void SendNotification(const Notification& notification, const std::string& channelId, int id) override;
    void CancelAllDisplayedNotifications() override { calls.emplace_back("cancel displayed"); }
    void CancelAllScheduledNotifications() override;
};

}  // namespace engine
