// The settings screen: what its first frame shows and applies (and that it
// fires no switch event doing so), the sliders' volumes, the switches'
// operations, and the links it opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/content/Fields.h"
#include "engine/content/Prefab.h"
#include "engine/core/World.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/UrlOpener.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/atmosphere/AudioManager.h"
#include "game/atmosphere/BackgroundManager.h"
#include "game/core/GameHooks.h"
#include "game/core/SaveSystem.h"
#include "game/ui/SettingsManager.h"
#include "tests/game/ui/UiTestSession.h"

namespace ui_test {

// The reminders as the settings screen sees them.
class FakeNotifications final : public engine::Component, public GameNotificationHook {
    ZARNEL_COMPONENT(FakeNotifications)
public:
    // Names go in by call order, so a test can check the sequence as well as that nothing was
    // called.
    std::vector<std::string> calls;
    void SetupNotifications() override { calls.emplace_back("Setup"); }
    void CancelNotifications() override { calls.emplace_back("Cancel"); }
};
ZARNEL_REGISTER(FakeNotifications, "FakeNotifications") {}

namespace {

// The audio, background and reminder objects stand in the world before a test makes its screen, so
// the screen's first frame has something to act on. A test decides when that frame runs by calling
// MakeScreen and then Frames.
class SettingsTest : public UiSessionTest {
protected:
    void SetUp() override {
        UiSessionTest::SetUp();
        audio_ = Place("content/prefabs/AudioManager.json")->GetComponent<AudioManager>();
        Place("content/prefabs/Background.json");
        notifications_ = engine::World::Get().CreateGameObject("Notifications")->AddComponent<FakeNotifications>();
        Frames(1);
        // Removed at the end of the set-up, so a save file found later was written by what the
        // test did.
        std::filesystem::remove(Tolvane::Utils::SaveSystem::SavePath());
    }

    // A prefab that cannot be read fails the test with the reader's first error, or with the path
    // if there is none, and null comes back. EXPECT is used because gtest's ASSERT macros do not
    // compile in a function that returns a value.
    static engine::GameObject* Place(const std::string& path) {
        std::vector<std::string> errors;
        std::shared_ptr<engine::Prefab> prefab = engine::Prefab::Read(path, errors);
        EXPECT_TRUE(prefab) << (errors.empty() ? path : errors.front());
        return prefab ? prefab->Instantiate() : nullptr;
    }

    // A settings screen of plain controls under a canvas; its Start has not run.
    SettingsManager* MakeScreen() {
        engine::World& world = engine::World::Get();
        engine::GameObject* canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        const auto child = [&](const char* name) {
            engine::GameObject* go = world.CreateGameObject(name);
            go->AddComponent<engine::RectTransform>();
            go->transform().SetParent(&canvas->transform());
            return go;
        };
        auto* screen = child("Settings")->AddComponent<SettingsManager>();
        screen->soundSlider = child("Sound")->AddComponent<engine::Slider>();
        screen->musicSlider = child("Music")->AddComponent<engine::Slider>();
        // Both sliders run up to 10, and the tests expect a volume of the slider's value over 10:
        // 5 gives 0.5.
        screen->soundSlider->maxValue = screen->musicSlider->maxValue = 10.f;
        screen->effectSwitch = child("Effects")->AddComponent<engine::Switch>();
        screen->adSwitch = child("Ads")->AddComponent<engine::Switch>();
        screen->notificationSwitch = child("Reminders")->AddComponent<engine::Switch>();
        // The counters are hooked up before the screen's first frame, so an event raised while the
        // screen sets its switches is counted too.
        for (engine::Switch* s : {screen->effectSwitch.Get(), screen->adSwitch.Get(), screen->notificationSwitch.Get()})
            s->onValueChanged.AddListener([this](bool) { ++switchEvents_; });
        engine::LoadContext ctx;
        screen->links = engine::AssetCache::Load<LinkSettings>("content/settings/Links.json", ctx);
        return screen;
    }

    // The -1 lies outside the 0 to 1 the tests expect, so a missing "mainMusic" entry fails the
    // comparison instead of passing for silence.
    static float MusicMult() {
        for (const Sound& s : AudioManager::instance->sounds)
            if (s.name == "mainMusic") return s.volumeMult;
        return -1.f;
    }
    // Judges by the material in use, not by the stored setting. A missing manager or background
    // also gives false, so only a true result proves that the manager is there and working.
    static bool HighEffectShown() {
        const BackgroundManager* bg = BackgroundManager::instance.Get();
        return bg && bg->background && bg->background->material == bg->highDefMat;
    }

    AudioManager* audio_ = nullptr;
    FakeNotifications* notifications_ = nullptr;
    int switchEvents_ = 0;
};

// Each case writes the stored values, puts the live state somewhere else, builds a new screen and
// runs its first frames. What is compared afterwards is both what the controls show and what
// reached the audio, background and store.
TEST_F(SettingsTest, FirstFrameShowsAndAppliesWhatIsStoredFiringNoSwitchEvent) {
    struct Case {
        const char* name;
        bool store;
        // Written to the store as they stand, and ignored when `store` is false.
        float sound, music;
        bool highEffect, notifications;
        bool consent;
        // What shows and applies.
        float soundShown, musicShown;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A number out of range is clamped to the slider: 14 shows as 10 and -2 as 0. A missing, NaN
    // or infinite value falls back to 10, full volume. With nothing stored, the high effect is off
    // and the reminders are on.
    const Case cases[] = {
        {"fresh install", false, 0, 0, false, true, false, 10, 10},
        {"stored set", true, 5, 3, true, false, true, 5, 3},
        {"out of range", true, 14, -2, false, true, false, 10, 0},
        {"not numbers", true, nan, std::numeric_limits<float>::infinity(), false, true, false, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SettingsStore& store = engine::SettingsStore::Get();
        // The screen writes values back, so without this the keys of one case would still be there
        // for the next, and "fresh install" would depend on its place in the table.
        store.DeleteAll();
        if (c.store) {
            store.SetFloat("zSound", c.sound);
            store.SetFloat("zMusic", c.music);
            store.SetInt("Zarnel_bg_Mat", c.highEffect ? 1 : 0);
            store.SetInt("zNotif", c.notifications ? 1 : 0);
        }
        gc_->SetConsent(c.consent);
        // Deleted after SetConsent, so a file found at the end of the case can only come from the
        // screen's own first frames.
        std::filesystem::remove(Tolvane::Utils::SaveSystem::SavePath());
        BackgroundManager::instance->UpdateMaterial(!c.highEffect);  // the opposite, so the screen must apply it
        // No case expects this volume, so a match below shows that the screen set it.
        engine::AudioListener::SetVolume(0.123f);
        notifications_->calls.clear();
        switchEvents_ = 0;

        SettingsManager* screen = MakeScreen();
        Frames(2);
        EXPECT_FLOAT_EQ(screen->soundSlider->value, c.soundShown);
        EXPECT_FLOAT_EQ(screen->musicSlider->value, c.musicShown);
        EXPECT_FLOAT_EQ(engine::AudioListener::volume(), c.soundShown / 10.f);
        EXPECT_FLOAT_EQ(MusicMult(), c.musicShown / 10.f);
        EXPECT_EQ(screen->effectSwitch->isOn, c.highEffect);
        EXPECT_EQ(HighEffectShown(), c.highEffect);
        EXPECT_EQ(screen->adSwitch->isOn, c.consent);
        EXPECT_EQ(screen->notificationSwitch->isOn, c.notifications);
        EXPECT_EQ(switchEvents_, 0);
        EXPECT_TRUE(notifications_->calls.empty());
        EXPECT_FALSE(std::filesystem::exists(Tolvane::Utils::SaveSystem::SavePath())) << "no save point";
        // The corrected value is stored, not just shown: after 14 or NaN went in, the key reads
        // 10.
        EXPECT_FLOAT_EQ(store.GetFloat("zSound"), c.soundShown);
        // The frame after Destroy lets the old screen go before the next case makes its own.
        engine::World::Get().Destroy(&screen->gameObject());
        Frames(1);
    }
}

TEST_F(SettingsTest, SlidersSetTheMasterAndTheMusicUnderIt) {
    SettingsManager* screen = MakeScreen();
    Frames(1);
    // The handler is called directly with the slider's new value, as MakeScreen itself connects no
    // listener to the sliders.
    screen->soundSlider->SetValue(5.f);
    screen->UpdateSound(5.f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.5f);
    EXPECT_FLOAT_EQ(engine::SettingsStore::Get().GetFloat("zSound", -1.f), 5.f);
    screen->UpdateMusic(3.f);
    EXPECT_FLOAT_EQ(MusicMult(), 0.3f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.5f) << "music sits under the master";
    EXPECT_FLOAT_EQ(engine::SettingsStore::Get().GetFloat("zMusic", -1.f), 3.f);
}

// The operations are called as the switches would call them, and after each the store is read
// along with the object it should have reached.
TEST_F(SettingsTest, SwitchesStoreAndCallTheRemindersWhenThereAreAny) {
    SettingsManager* screen = MakeScreen();
    Frames(1);
    screen->DisableNotifications();
    // The default of -1 tells a missing key from a stored 0, which is the value expected here.
    EXPECT_EQ(engine::SettingsStore::Get().GetInt("zNotif", -1), 0);
    screen->EnableNotifications();
    EXPECT_EQ(engine::SettingsStore::Get().GetInt("zNotif", -1), 1);
    EXPECT_EQ(notifications_->calls, (std::vector<std::string>{"Cancel", "Setup"}));

    // From here on notifications_ points to a destroyed object and must not be read. The key still
    // holds 1 from the enabling above, so the 0 expected next shows that the store is written even
    // with nobody to call.
    engine::World::Get().Destroy(&notifications_->gameObject());
    Frames(1);
    screen->DisableNotifications();
    EXPECT_EQ(engine::SettingsStore::Get().GetInt("zNotif", -1), 0) << "without reminders only the store changes";

    // High first, then default: each call has to change both the key and the material, so neither
    // check can pass on what the step before left.
    screen->EnableHighEffectBackground();
    EXPECT_EQ(engine::SettingsStore::Get().GetInt("Zarnel_bg_Mat", -1), 1);
    EXPECT_TRUE(HighEffectShown());
    screen->EnableDefEffectBackground();
    EXPECT_EQ(engine::SettingsStore::Get().GetInt("Zarnel_bg_Mat", -1), 0);
    EXPECT_FALSE(HighEffectShown());

    screen->EnablePersonalizedAds();
    EXPECT_TRUE(gc_->GetConsent());
    EXPECT_TRUE(std::filesystem::exists(Tolvane::Utils::SaveSystem::SavePath()));
    screen->DisablePersonalizedAds();
    EXPECT_FALSE(gc_->GetConsent());
}

// The mail link's subject, decoded the way a mail program reads it.
std::string DecodedSubject(const std::string& link) {
    const std::string key = "?subject=";
    const std::size_t at = link.find(key);
    if (at == std::string::npos) return "<no subject>";
    std::string out;
    for (std::size_t i = at + key.size(); i < link.size(); ++i) {
        if (link[i] == '&' || link[i] == '#') break;  // what a reader would cut at
        // An escape needs two characters after the percent sign; one too near the end is copied as
        // it is. "%20" gives stoi("20", 16) = 32, a space, and i moves on to the last digit so
        // that the loop's own step leaves the escape. Digits that are not hexadecimal make stoi
        // throw, which fails the test. A plus sign is kept, not read as a space.
        if (link[i] == '%' && i + 2 < link.size()) {
            out += static_cast<char>(std::stoi(link.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += link[i];
        }
    }
    return out;
}

// The versions hold characters with a meaning of their own in a link. If "1 & 2" went in
// unescaped, DecodedSubject would stop at the ampersand and give "Zarnel - Issue Report (V1 ", so
// the comparison would fail.
TEST_F(SettingsTest, IssueReportCarriesTheVersionWhole) {
    struct Case {
        const char* version;
        const char* subject;
    };
    const Case cases[] = {{"1.2", "Zarnel - Issue Report (V1.2)"},
                          {"1.2.0-rc1+g3f", "Zarnel - Issue Report (V1.2.0-rc1+g3f)"},
                          {"1 & 2", "Zarnel - Issue Report (V1 & 2)"},
                          {"2#beta", "Zarnel - Issue Report (V2#beta)"}};
    auto recorder = std::make_unique<engine::RecordingUrlOpener>();
    // Taken before the move, because ownership passes to UrlOpener and `recorder` is empty
    // afterwards. It must not be used once another opener takes the recorder's place at the end of
    // the test.
    engine::RecordingUrlOpener* opened = recorder.get();
    engine::UrlOpener::Use(std::move(recorder));
    SettingsManager* screen = MakeScreen();
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        engine::AppInfo::OverrideVersion(c.version);
        opened->opened.clear();
        screen->OpenReportIssue();
        // ASSERT, not EXPECT, since front() on an empty list is undefined behaviour.
        ASSERT_EQ(opened->opened.size(), 1u);
        const std::string& link = opened->opened.front();
        // rfind with position 0 can match only at the start, so a result of 0 means the link
        // begins with this text. It also fixes that spaces are written as %20 and not as plus
        // signs.
        EXPECT_EQ(link.rfind(screen->links->supportMail.url + "?subject=Zarnel%20-%20Issue%20Report%20(V", 0), 0u)
            << link;
        EXPECT_EQ(DecodedSubject(link), c.subject) << link;
    }
    engine::AppInfo::OverrideVersion("");
    opened->opened.clear();
    screen->OpenTwitter();
    screen->OpenYoutine();
    ASSERT_EQ(opened->opened.size(), 2u);
    EXPECT_EQ(opened->opened[0].rfind("https://", 0), 0u);
    EXPECT_EQ(opened->opened[1].rfind("https://", 0), 0u);
    engine::UrlOpener::Use(nullptr);
}

// One good record is read first to show that it passes; each bad link then replaces a single field
// of it, so a throw can only be due to that link.
TEST_F(SettingsTest, LinkOtherThanHttpsOrMailtoIsAContentError) {
    const std::string good = R"({"type": "LinkSettings", "fields": {"supportMail": "mailto:a@b.example",
        "socialPage": "https://s.example/x", "videoPage": "https://v.example/y"}})";
    // Another web scheme, a local file, a script, no scheme at all, and an https link with a space
    // in it.
    const char* bad[] = {"http://s.example/x", "file:///etc/passwd", "javascript:alert(1)", "s.example/x",
                         "https://s.example/a b"};
    {
        engine::LoadContext ctx;
        LinkSettings links;
        EXPECT_NO_THROW(
            engine::ReadRecordFields(LinkSettings::StaticType(), &links, engine::json::parse(good)["fields"], ctx));
    }
    for (const char* url : bad) {
        SCOPED_TRACE(url);
        // Parsed anew for each link, so no change carries over from the one before.
        engine::json doc = engine::json::parse(good);
        doc["fields"]["socialPage"] = url;
        engine::LoadContext ctx;
        LinkSettings links;
        EXPECT_ANY_THROW(engine::ReadRecordFields(LinkSettings::StaticType(), &links, doc["fields"], ctx));
    }
}

}  // namespace
}  // namespace ui_test
