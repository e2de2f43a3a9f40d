#include "game/services/ReviewDialog.h"

void ReviewDialog::UseForDesktopReviews() {}
