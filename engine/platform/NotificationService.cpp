#include "engine/platform/NotificationService.h"

#include "engine/core/Engine.h"
#include "engine/core/SessionState.h"
#include "engine/platform/DesktopNotificationService.h"

namespace engine {
namespace {

// The backend in use, with its frame work plugged into the session's engine
// (made first, so it is still there when this goes).
struct CurrentNotifications {
    CurrentNotifications() {
        Engine::Get();
        LocalClock::Get();  // the desktop service reads it until its end
        Set(std::make_unique<DesktopNotificationService>());
    }
    ~CurrentNotifications() { Set(nullptr); }
    void Set(std::unique_ptr<NotificationService> next) {
        if (hooks) Engine::Get().RemoveSystem(hooks);
        service = std::move(next);
        hooks = dynamic_cast<FrameSystem*>(service.get());
        if (hooks) Engine::Get().AddSystem(hooks);
    }
    std::unique_ptr<NotificationService> service;
    FrameSystem* hooks = nullptr;
};

}  // namespace

NotificationService& NotificationService::Get() { return *SessionState::Current().Get<CurrentNotifications>().service; }

void NotificationService::Use(std::unique_ptr<NotificationService> service) {
    SessionState::Current().Get<CurrentNotifications>().Set(service ? std::move(service)
                                                                    : std::make_unique<DesktopNotificationService>());
}

void FakeNotificationService::RegisterChannel(const NotificationChannel& channel) {
    channels.push_back(channel);
    calls.emplace_back("channel");
}

void FakeNotificationService::SendNotification(const Notification& notification, const std::string& channelId, int id) {
    sent.push_back({notification, channelId, id});
    calls.push_back("send " + std::to_string(id));
}

void FakeNotificationService::CancelAllScheduledNotifications() {
    sent.clear();
    calls.emplace_back("cancel scheduled");
}

}  // namespace engine
