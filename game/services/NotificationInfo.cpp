/*
 * Binds the four strings of a reminder to the field names used in content.
 */
#include "game/services/NotificationInfo.h"

ZARNEL_REGISTER(NotificationInfo, "NotificationInfo") {
    b.Field("title", &NotificationInfo::title)
        .Field("text", &NotificationInfo::text)
        .Field("smallIcon", &NotificationInfo::smallIcon)
        .Field("largeIcon", &NotificationInfo::largeIcon);
}
