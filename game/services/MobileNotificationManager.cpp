/*
 * Keeps a week of evening reminders scheduled ahead of the player. Awake registers the channel
 * that the later requests name. Each return to the foreground runs SetupNotifications, which
 * clears everything and then requests a new set, plus test notifications in debug mode. Both
 * request methods check the player's setting first and take their texts from GetNotification,
 * which draws one at random.
 */
#include "game/services/MobileNotificationManager.h"

#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/LocalClock.h"
#include "game/core/BetterPrefs.h"
#include "game/core/GameController.h"
#include "game/core/PrefsNames.h"
#include "game/services/ServiceSingleton.h"

ZARNEL_REGISTER(MobileNotificationManager, "MobileNotificationManager") {
    b.Field("notifications", &MobileNotificationManager::notifications);
}

namespace {
const bool kAnswers = GameHooks::AnswersThrough<GameNotificationHook, MobileNotificationManager>();
}  // namespace

void MobileNotificationManager::Awake() {
    // A rejected copy leaves here, before it can replace the stored instance or register the
    // channel again.
    if (!RegisterSingleInstance(this)) return;
    StoreInstance(this);
    engine::NotificationChannel channel;
    channel.id = channelIdentifier;
    channel.name = "Default Channel";
    channel.description = "Generic notifications";
    channel.importance = 3;
    engine::NotificationService::Get().RegisterChannel(channel);
}

void MobileNotificationManager::OnApplicationPause(bool paused) {
    if (!paused) SetupNotifications();
}

void MobileNotificationManager::SetupNotifications() {
    // Cancelling comes first and ignores the setting, so switching reminders off also removes
    // those already scheduled.
    CancelNotifications();
    RequestNotifications();
    const GameController* game = GameController::Instance();
    if (game && game->debugMode) RequestTestNotification();
}

void MobileNotificationManager::CancelNotifications() {
    engine::Log::Info("Cancelling Notifications!");
    engine::NotificationService& service = engine::NotificationService::Get();
    service.CancelAllDisplayedNotifications();
    service.CancelAllScheduledNotifications();
}

bool MobileNotificationManager::CanRequestNotifications() {
    return Tolvane::Utils::BetterPrefs::GetBool(Tolvane::Utils::PrefsNames::settingsNotifications, true);
}

void MobileNotificationManager::RequestNotifications() {
    if (!CanRequestNotifications()) return;
    engine::Log::Info("Requesting Notifications!");
    engine::NotificationService& service = engine::NotificationService::Get();
    // Today at 19:30, keeping the seconds and fraction of now; calendar
    // days on from there.
    engine::CivilTime evening = engine::LocalClock::Get().LocalNow();
    evening.hour = kReminderHour;
    evening.minute = kReminderMinute;
    // The first reminder is for tomorrow, even if 19:30 today is still to come. On 3 March at
    // 21:05:12, i = 0 gives 4 March 19:30:12 and i = 6 gives 10 March.
    for (std::size_t i = 0; i < notificationIds.size(); ++i)
        service.SendNotification(GetNotification(evening.AddDays(static_cast<int>(i) + 1)), channelIdentifier,
                                 notificationIds[i]);
}

void MobileNotificationManager::RequestTestNotification() {
    if (!CanRequestNotifications()) return;
    engine::Log::Info("Requesting Notifications!");
    engine::NotificationService& service = engine::NotificationService::Get();
    const engine::LocalClock& clock = engine::LocalClock::Get();
    // Read once so that the spacing stays exact: the offsets run 0, 15, 30 up to 90 seconds.
    const engine::Instant now = clock.Now();
    for (std::size_t i = 0; i < notificationIds.size(); ++i) {
        const engine::Instant fire = now + std::chrono::seconds(kTestSpacingSeconds * static_cast<int>(i));
        // The id plus one, such as 11411 beside 11410, keeps a test from sharing an id with an
        // evening reminder.
        service.SendNotification(GetNotification(clock.ToCivil(fire)), channelIdentifier, notificationIds[i] + 1);
    }
    engine::Log::Info("Notifications requested!");
}

engine::Notification MobileNotificationManager::GetNotification(const engine::CivilTime& fireTime) const {
    const NotificationInfo info = GetRandomNotificationInfo();
    engine::Notification n;
    n.title = info.title;
    n.text = info.text;
    n.smallIcon = info.smallIcon;
    n.largeIcon = info.largeIcon;
    n.fireTime = fireTime;
    n.cancelWhenTapped = true;
    return n;
}

NotificationInfo MobileNotificationManager::GetRandomNotificationInfo() const {
    // An empty list has no valid index, so the record's default texts are used.
    if (notifications.empty()) return NotificationInfo{};
    // Relies on Range leaving out its upper bound: with three texts it is asked for 0 to 3 and
    // must return 0, 1 or 2.
    return notifications[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(notifications.size())))];
}
