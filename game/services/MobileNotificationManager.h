#pragma once
// MobileNotificationManager: the evening reminders. Each time the game comes
// to the foreground (and once as it starts), every shown and scheduled
// reminder is cancelled and the next seven evenings are scheduled afresh at
// 19:30 local time, so a player who plays daily never sees one. In debug
// mode seven test notifications follow, 15 s apart from now. The settings
// switch ("zNotif", on when never stored) turns the scheduling off: a
// return then only cancels.
//
// Fire times are civil: today's date at 19:30 with the seconds and fraction
// of now, plus i + 1 calendar days, then an instant by the zone's rules
// (engine::LocalClock), so a daylight-saving change never moves a reminder
// to 18:30 or 20:30. The texts are drawn from `notifications` with the
// seeded random source (engine::Random); an empty list gives the default
// texts.
//
// One instance for the run, on an object of its own in the persistent
// prefab (a later copy destroys its own object). The channel is registered
// when the component is created, before the start-up's "not paused" asks
// for the first schedule. Main thread only.
#include <array>
#include <string>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/platform/NotificationService.h"
#include "game/core/DestructibleSingleton.h"
#include "game/core/GameHooks.h"
#include "game/services/NotificationInfo.h"

class MobileNotificationManager final : public DestructibleSingleton<MobileNotificationManager>,
                                        public GameNotificationHook {
    ZARNEL_COMPONENT(MobileNotificationManager)
public:
    static constexpr std::array<int, 7> notificationIds = {11410, 11420, 11430, 11440, 11450, 11460, 11470};
    static constexpr const char* channelIdentifier = "channel_zarnel_identifier";
    static constexpr int kReminderHour = 19, kReminderMinute = 30;
    static constexpr int kTestSpacingSeconds = 15;

    std::vector<NotificationInfo> notifications;

    void Awake() override;
    void OnApplicationPause(bool paused) override;

    void SetupNotifications() override;
    void CancelNotifications() override;
    void RequestNotifications();
    void RequestTestNotification();
    static bool CanRequestNotifications();
    engine::Notification GetNotification(const engine::CivilTime& fireTime) const;
    NotificationInfo GetRandomNotificationInfo() const;
};
