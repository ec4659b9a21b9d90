/*
 * Exercises dotted paths that read and write the state of a running game, such as
 * object.Person3.Probe.count. A path's first part picks a root: the clock, a named object, a
 * registered type, the store, the analytics events or a root added at run time; the remaining
 * parts walk through fields, list indices and references. Reads return a value with a reason when
 * nothing is found, and writes return an empty text on success or an error message. The helper
 * types below supply fields of known values, and since some of them are static, the fixture resets
 * them before each test.
 */
#include "app/Paths.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/inspect/Automation.h"
#include "engine/store/Prefs.h"
#include "engine/time/Time.h"
#include "engine/ui/Widgets.h"
#include "sdk/analytics/AnalyticsService.h"
#include "support/TempDir.h"

namespace {

using hr::Json;

// A component with one field of each kind a path must handle: number, list, vector, text, object
// reference and component reference.
class Probe : public hr::Component {
  HR_COMPONENT(Probe)

 public:
  static inline int Total = 7;
  // Empty until a test sets it; the type registration below hands it out as the instance behind
  // paths that start with "Probe".
  static inline hr::Ref<Probe> instance;
  int count = 3;
  std::vector<int> list{10, 20, 30};
  hr::Vec3 offset{1, 2, 3};
  std::string label = "hello";
  hr::Ref<hr::GameObject> other;
  hr::Ref<hr::Transform> spot;
  void Fields(hr::FieldList& f) override {
    Component::Fields(f);
    f.Add("count", count)
        .Add("list", list)
        .Add("offset", offset)
        .Add("label", label)
        .Add("other", other)
        .Add("spot", spot);
    // Shares its storage with "count", which can be written, so a refused write to "fixed" comes
    // from the entry being read-only and not from the member.
    f.AddReadOnly("fixed", count);
  }
};

// An element that has fields of its own, so that a path can go through a list index into a nested
// field.
struct Bull : hr::Inspectable {
  const char* TypeName() const override { return "Bull"; }
  bool isUnlocked = false;
  void Fields(hr::FieldList& f) override { f.Add("isUnlocked", isUnlocked); }
};

struct ProgressRecord : hr::Inspectable {
  const char* TypeName() const override { return "ProgressRecord"; }
  int Coins = 0;
  // Four elements, so indices 0 to 3 exist and bulls.4 must not be found.
  std::vector<Bull> bulls = std::vector<Bull>(4);
  void Fields(hr::FieldList& f) override { f.Add("Coins", Coins).Add("bulls", bulls); }
};
ProgressRecord gRecord;

// Registered as a record whose instance is there from the start, unlike Probe, whose instance may
// be empty.
HR_REGISTER_TYPE("ProgressRecord",
                 {.statics = nullptr, .instance = []() -> hr::Inspectable* { return &gRecord; }, .record = true});
// Total is reached through the statics entry, which needs no object. The instance entry returns
// null while nothing is assigned to Probe::instance.
HR_REGISTER_TYPE("Probe", {.statics = [](hr::FieldList& f) { f.Add("Total", Probe::Total); },
                           .instance = []() -> hr::Inspectable* { return Probe::instance.get(); }});

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The record and the instance outlive a single test, so values from an earlier one are cleared
    // here.
    gRecord = ProgressRecord{};
    Probe::instance.Reset();
    ASSERT_TRUE(hr::Prefs::Open(dir.path()));
  }
  void TearDown() override { hr::Prefs::Close(); }

  // Drops the reason, so a value that is null and a path that leads nowhere look alike. Tests that
  // must tell them apart call paths.Get and ask found().
  Json Get(const std::string& path) { return paths.Get(path).value; }

  hrtest::TempDir dir;
  hr::World world;
  hr::app::Paths paths;
};

TEST_F(PathsTest, ClockAndSceneRoots) {
  world.Frame();
  world.Frame();
  EXPECT_EQ(Get("frame"), 2);
  // Two frames at 300 a second make 2 / 300 s.
  EXPECT_NEAR(Get("unscaledTime").get<double>(), 2.0 / 300, 1e-12);
  EXPECT_EQ(Get("timeScale"), 1.0);
  EXPECT_EQ(Get("targetFrameRate"), -1);
  EXPECT_EQ(Get("scene"), "");
  // An empty text means the value was accepted; a refusal returns a message, as the negative scale
  // and the frame counter below do.
  EXPECT_EQ(paths.Set("timeScale", 0.0001), "");
  EXPECT_FLOAT_EQ(hr::Time::timeScale, 0.0001f);
  EXPECT_NE(paths.Set("timeScale", -1), "");
  EXPECT_NE(paths.Set("frame", 3), "");
}

TEST_F(PathsTest, RectsAndWidgetsReadInTheReferenceFrameAsXYWidthHeight) {
  auto& canvas = hr::GameObject::Create("Canvas");
  canvas.AddComponent<hr::Canvas>();
  canvas.AddComponent<hr::RectTransform>().Stretch();
  auto& tile = hr::GameObject::Create("Tile", &canvas);
  // Anchored to the right edge at x = 1920, the centre lies 100 to the left at 1820, and half the
  // width of 200 brings the left edge to 1720. Vertically, 0 + 100 - 100 gives 0.
  tile.AddComponent<hr::RectTransform>().Place({1.0f, 0.0f}, {-100, 100}, {200, 200});
  tile.AddComponent<hr::Image>();
  EXPECT_EQ(Get("object.Tile.rect"), Json::parse("[1720, 0, 200, 200]"));
  EXPECT_EQ(Get("ui.widgets"), Json::parse(R"([{"name":"Tile","kind":"image","rect":[1720,0,200,200]}])"));
  EXPECT_EQ(Get("ui.widgets.0.kind"), "image");
  // At 4:3 the layout rect is 1920 x 1440: the tile keeps its shape and its corner.
  hr::UiScreen::SetPixelSize(800, 600);
  const Json r = Get("object.Tile.rect");
  // The pixel size is shared by every test, so it is restored before the ASSERT below, which would
  // leave the test early on failure.
  hr::UiScreen::SetPixelSize(1920, 1080);
  ASSERT_TRUE(r.is_array());
  EXPECT_NEAR(r[0].get<double>(), 1720.0, 1e-3);
  EXPECT_NEAR(r[2].get<double>(), 200.0, 1e-3);
  // The 200 units of height out of 1440 become 200 * 1080 / 1440 = 150 in the 1920 x 1080
  // reference frame, while the width is unchanged.
  EXPECT_NEAR(r[3].get<double>(), 150.0, 1e-3);
  EXPECT_NE(paths.Set("ui.widgets", Json::array()), "");
}

TEST_F(PathsTest, ObjectShortcutsReadFalseOrNullWhenAbsent) {
  auto& button = hr::GameObject::Create("PlayButton");
  button.AddComponent<hr::Button>().interactable = false;
  auto& label = hr::GameObject::Create("Label", &button);
  label.AddComponent<hr::Text>().text = "Play";
  auto& bar = hr::GameObject::Create("LoadingFilImage");
  bar.AddComponent<hr::Image>().fillAmount = 0.25f;
  bar.transform().SetPosition({4, 0, 12});

  EXPECT_EQ(Get("object.PlayButton.active"), true);
  EXPECT_EQ(Get("object.PlayButton.interactable"), false);
  EXPECT_EQ(Get("object.PlayButton.text"), "Play");  // a button's label is its child's text
  EXPECT_EQ(Get("object.LoadingFilImage.fill"), 0.25);
  EXPECT_EQ(Get("object.LoadingFilImage.position"), Json::array({4, 0, 12}));
  EXPECT_EQ(Get("object.LoadingFilImage.position.z"), 12);

  // "active" is the exception among the shortcuts: a missing object reads false, where the others
  // below read null and count as not found.
  EXPECT_EQ(Get("object.Missing.active"), false);
  // Covers both ways to come up empty: no object of that name, and an object without the component
  // the shortcut reads.
  for (const char* p : {"object.Missing.text", "object.Missing.fill", "object.LoadingFilImage.text",
                        "object.PlayButton.fill", "object.Missing.Transform.position"}) {
    const auto v = paths.Get(p);
    EXPECT_TRUE(v.value.is_null()) << p;
    EXPECT_FALSE(v.found()) << p;
  }
  // An inactive object is still found by name, so this false comes from the object itself and not
  // from its absence.
  bar.SetActive(false);
  EXPECT_EQ(Get("object.LoadingFilImage.active"), false);
}

TEST_F(PathsTest, AnActiveObjectWinsOverAnInactiveOneOfTheSameName) {
  auto& hidden = hr::GameObject::Create("Panel");
  hidden.AddComponent<hr::Text>().text = "hidden";
  // The hidden panel is created first, so taking the first match by creation order would give the
  // wrong one.
  hidden.SetActive(false);
  auto& shown = hr::GameObject::Create("Panel");
  shown.AddComponent<hr::Text>().text = "shown";
  EXPECT_EQ(Get("object.Panel.text"), "shown");
  // With both inactive there is no active one to prefer, and the panel created first is read.
  shown.SetActive(false);
  EXPECT_EQ(Get("object.Panel.text"), "hidden");
}

TEST_F(PathsTest, ComponentFieldsReferencesAndParts) {
  auto& target = hr::GameObject::Create("Target");
  target.transform().SetPosition({1, 1, 1});
  auto& g = hr::GameObject::Create("Person3");
  auto& probe = g.AddComponent<Probe>();
  probe.other = &target;
  probe.spot = &target.transform();

  EXPECT_EQ(Get("object.Person3.Probe.count"), 3);
  EXPECT_EQ(Get("object.Person3.Probe.list.1"), 20);
  EXPECT_EQ(Get("object.Person3.Probe.offset.y"), 2);
  EXPECT_EQ(Get("object.Person3.Probe.other"), "Target");  // a reference reads as its name
  // A path may go on past a reference, and then continues on the object it points to.
  EXPECT_EQ(Get("object.Person3.Probe.other.Transform.position"), Json::array({1, 1, 1}));
  EXPECT_EQ(Get("object.Person3.Probe.spot"), "Target");  // a component reads as its object's name
  // A reference to a component leads to that component's own fields, so no component name is
  // needed in between.
  EXPECT_EQ(Get("object.Person3.Probe.spot.position"), Json::array({1, 1, 1}));
  EXPECT_EQ(Get("object.Person3.Probe")["label"], "hello");
  EXPECT_TRUE(Get("object.Person3")["components"].contains("Probe"));
  EXPECT_FALSE(paths.Get("object.Person3.Probe.nothing").found());
  EXPECT_FALSE(paths.Get("object.Person3.Probe.list.9").found());
  EXPECT_FALSE(paths.Get("object.Person3.Nope.count").found());

  // A field that is neither the object's nor a shortcut comes from its first component that has it.
  EXPECT_EQ(Get("object.Person3.label"), "hello");
  EXPECT_EQ(Get("object.Person3.list.2"), 30);
  // Writing finds the component by the same search as reading.
  EXPECT_EQ(paths.Set("object.Person3.count", 8), "");
  EXPECT_EQ(probe.count, 8);
  EXPECT_EQ(Get("object.Person3.name"), "Person3");  // the object's own field first
  // Target has no Probe of its own, so the label is found on a component of its child.
  auto& model = hr::GameObject::Create("Model", &target);
  model.AddComponent<Probe>().label = "below";
  EXPECT_EQ(Get("object.Target.label"), "below");
  EXPECT_FALSE(paths.Get("object.Person3.nothing").found());

  // An empty reference reads as null by itself, but a path that goes on through it fails with a
  // reason.
  probe.other.Reset();
  EXPECT_TRUE(Get("object.Person3.Probe.other").is_null());
  EXPECT_NE(paths.Get("object.Person3.Probe.other.Transform").reason.find("refers to nothing"), std::string::npos);
}

TEST_F(PathsTest, SetWritesFieldsAndPartsAndRefusesTheRest) {
  auto& g = hr::GameObject::Create("Person3");
  auto& probe = g.AddComponent<Probe>();

  EXPECT_EQ(paths.Set("object.Person3.Transform.position", Json::array({4, 0, 12})), "");
  EXPECT_EQ(g.transform().position(), hr::Vec3(4, 0, 12));
  // Setting one part leaves the other two alone: (4, 0, 12) becomes (4, 5, 12).
  EXPECT_EQ(paths.Set("object.Person3.position.y", 5), "");
  EXPECT_EQ(g.transform().position(), hr::Vec3(4, 5, 12));
  EXPECT_EQ(paths.Set("object.Person3.Probe.list.2", 99), "");
  EXPECT_EQ(probe.list[2], 99);
  EXPECT_EQ(paths.Set("object.Person3.Probe.label", "bye"), "");
  EXPECT_EQ(probe.label, "bye");
  EXPECT_EQ(paths.Set("object.Person3.active", false), "");
  EXPECT_FALSE(g.activeSelf());

  // A write that must be refused, and a piece of the message that names the cause.
  struct Bad {
    const char* path;
    Json value;
    const char* mentions;
  };
  // Ten to the twelfth is beyond a 32-bit int, and 2.5 is refused rather than rounded. An array of
  // two values does not fit a vector of three.
  const Bad bad[] = {
      {"object.Person3.Probe.count", "three", "expected a number"},
      {"object.Person3.Probe.count", Json(std::int64_t{1000000000000}), "out of range"},
      {"object.Person3.Probe.count", 2.5, "whole number"},
      {"object.Person3.Probe.fixed", 1, "read-only"},
      {"object.Person3.Probe.list.7", 1, "no '7'"},
      {"object.Person3.Transform.position", Json::array({1, 2}), "array of 3"},
      {"object.Nobody.Transform.position", Json::array({1, 2, 3}), "no object named 'Nobody'"},
      {"object.Person3.Probe.other", "x", "cannot be set"},
  };
  for (const auto& b : bad) {
    const std::string error = paths.Set(b.path, b.value);
    EXPECT_NE(error.find(b.mentions), std::string::npos) << b.path << " -> '" << error << "'";
  }
  // The refused writes changed nothing: count is still 3, and the two-element array did not
  // overwrite the first two coordinates.
  EXPECT_EQ(probe.count, 3);
  EXPECT_EQ(g.transform().position(), hr::Vec3(4, 5, 12));
}

TEST_F(PathsTest, TypePathsReachRecordsStaticsInstancesAndFirstComponents) {
  gRecord.Coins = 12;
  gRecord.bulls[1].isUnlocked = true;
  EXPECT_EQ(Get("ProgressRecord.Coins"), 12);
  EXPECT_EQ(Get("ProgressRecord.bulls.1.isUnlocked"), true);
  EXPECT_EQ(Get("ProgressRecord.bulls.0.isUnlocked"), false);
  EXPECT_FALSE(paths.Get("ProgressRecord.bulls.4.isUnlocked").found());
  EXPECT_EQ(paths.Set("ProgressRecord.bulls.2.isUnlocked", true), "");
  EXPECT_TRUE(gRecord.bulls[2].isUnlocked);
  EXPECT_EQ(paths.Set("ProgressRecord.Coins", 40), "");
  EXPECT_EQ(gRecord.Coins, 40);

  // No instance registered yet: a Probe on an active object serves.
  EXPECT_EQ(Get("Probe.Total"), 7);
  // No Probe exists in the world yet, so an instance field has nothing to read, although the
  // static above already works.
  EXPECT_FALSE(paths.Get("Probe.count").found());
  auto& inactive = hr::GameObject::Create("Inactive");
  inactive.AddComponent<Probe>().count = 1;
  // Being inactive, this Probe must be passed over even though it was created first; reading 1
  // below would mean it was taken.
  inactive.SetActive(false);
  auto& first = hr::GameObject::Create("First").AddComponent<Probe>();
  first.count = 5;
  auto& registered = hr::GameObject::Create("Registered").AddComponent<Probe>();
  registered.count = 9;
  EXPECT_EQ(Get("Probe.count"), 5);
  // Once an instance is registered it takes precedence, so the path moves from the first active
  // Probe, with 5, to this one, with 9.
  Probe::instance = &registered;
  EXPECT_EQ(Get("Probe.count"), 9);
  EXPECT_EQ(Get("Probe.instance.count"), 9);
  EXPECT_EQ(Get("Probe")["Total"], 7);
  EXPECT_EQ(Get("Transform.position"), Json::array({0, 0, 0}));  // engine components too
  EXPECT_FALSE(paths.Get("NoSuchType.field").found());

  std::string reason;
  // Returns the very object, not a copy. For an unknown type it returns null and fills in the
  // reason.
  EXPECT_EQ(paths.InstanceOf("Probe", reason), &registered);
  EXPECT_EQ(paths.InstanceOf("ProgressRecord", reason), &gRecord);
  EXPECT_EQ(paths.InstanceOf("NoSuchType", reason), nullptr);
  EXPECT_FALSE(reason.empty());
}

TEST_F(PathsTest, PrefsReadTextsAndNullWhenMissing) {
  hr::Prefs::SetString("GameData", R"({"Coins":3})");
  // The stored text comes back as a string, even when it holds JSON; it is not parsed into an
  // object.
  EXPECT_EQ(Get("prefs.GameData"), R"({"Coins":3})");
  EXPECT_TRUE(Get("prefs.Nothing").is_null());
  EXPECT_EQ(paths.Set("prefs.sounds_settings_key", "False"), "");
  EXPECT_EQ(hr::Prefs::GetString("sounds_settings_key"), "False");
  // The store holds texts, so a number is refused, while null in the next step removes the key.
  EXPECT_NE(paths.Set("prefs.sounds_settings_key", 5), "");
  EXPECT_EQ(paths.Set("prefs.sounds_settings_key", nullptr), "");
  EXPECT_FALSE(hr::Prefs::HasKey("sounds_settings_key"));
  EXPECT_EQ(Get("prefs")["GameData"], R"({"Coins":3})");
}

TEST_F(PathsTest, AnalyticsHoldsTheEventsSentInThisRun) {
  // The event list is static; it is emptied here and again at the end so that no other test sees
  // these events.
  sdk::AnalyticsService::Reset();
  EXPECT_EQ(Get("analytics"), Json::array());
  sdk::AnalyticsService::AddProgressionEvent(sdk::ProgressionStatus::Start, "First_Loading");
  sdk::AnalyticsService::AddProgressionEvent(sdk::ProgressionStatus::Complete, "Mode Survival", "Level41Completed");
  // Each event reads as its status and its parts joined by colons, in the order sent.
  EXPECT_EQ(Get("analytics"), Json::array({"start:First_Loading", "complete:Mode Survival:Level41Completed"}));
  EXPECT_EQ(Get("analytics.1"), "complete:Mode Survival:Level41Completed");
  sdk::AnalyticsService::Reset();
}

TEST_F(PathsTest, RegisteredRootsExtendThePaths) {
  // Static because the two lambdas below capture nothing, and because the root may be called after
  // this scope ends.
  static Json store = Json::object({{"fill", true}});
  hr::Automation::AddPathRoot(
      "testsdk", {.get = [](const std::vector<std::string>& rest, std::string& reason) -> std::optional<Json> {
                    if (rest.empty()) return store;
                    if (!store.contains(rest[0])) {
                      reason = "no key " + rest[0];
                      return std::nullopt;
                    }
                    return store[rest[0]];
                  },
                  .set =
                      [](const std::vector<std::string>& rest, const Json& v, std::string&) {
                        // A key that is not there yet is created, which is how testsdk.delay comes
                        // to exist.
                        store[rest.at(0)] = v;
                        return true;
                      }});
  EXPECT_EQ(Get("testsdk.fill"), true);
  EXPECT_EQ(paths.Get("testsdk.nokey").reason, "no key nokey");
  EXPECT_EQ(paths.Set("testsdk.delay", 2), "");
  EXPECT_EQ(Get("testsdk.delay"), 2);

  auto& g = hr::GameObject::Create("Holder");
  auto& probe = g.AddComponent<Probe>();
  hr::Ref<Probe> ref(&probe);
  // The lambda keeps its own copy of the reference, since the local one ends with the test, and
  // looks the component up anew at each call.
  hr::Automation::AddInspectableRoot("probe", [ref]() -> hr::Inspectable* { return ref.get(); });
  EXPECT_EQ(Get("probe.count"), 3);
  EXPECT_EQ(paths.Set("probe.count", 4), "");
  EXPECT_EQ(probe.count, 4);
}

TEST_F(PathsTest, MalformedPathsAreRejected) {
  // Covers empty parts at the start, middle and end, and "object" without the name it needs. Each
  // must give no parts and an error text.
  for (const char* p : {"", ".", "object", "object.", "a..b", "scene."}) {
    std::string error;
    EXPECT_TRUE(hr::app::SplitPath(p, error).empty()) << p;
    EXPECT_FALSE(error.empty()) << p;
  }
}

TEST_F(PathsTest, DumpAllListsObjectsRecordsAndClock) {
  hr::GameObject::Create("Somebody").AddComponent<hr::Text>().text = "hi";
  gRecord.Coins = 2;
  const Json all = paths.DumpAll();
  // No frame has been run in this world, so the counter is still 0.
  EXPECT_EQ(all["frame"], 0);
  EXPECT_EQ(all["types"]["ProgressRecord"]["Coins"], 2);
  // Stays false when the object is missing and also when its text differs, so one check covers
  // both.
  bool seen = false;
  for (const auto& o : all["objects"])
    if (o["name"] == "Somebody") seen = o["components"]["Text"]["text"] == "hi";
  EXPECT_TRUE(seen);
}

}  // namespace
