#pragma once
// ReviewDialog: the desktop's review dialog (work in progress).
class ReviewDialog {
public:
    static void UseForDesktopReviews();
};
