#pragma once
// NotificationInfo: one text a reminder may carry (authored in a list on
// the notification manager). The icons name icon resources of a phone's
// application package; the desktop shows the game's icon instead.
#include <string>

#include "engine/content/Fields.h"

struct NotificationInfo {
    ZARNEL_RECORD(NotificationInfo)
public:
    std::string title = "Default Notification";
    std::string text = "This is a test Notification";
    std::string smallIcon = "icon_s_0";
    std::string largeIcon = "icon_l_0";
};
