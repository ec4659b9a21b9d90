#include "scenes/GamePlayScene.h"

#include <cmath>
#include <functional>

#include "audio/AudioClipsSource.h"
#include "engine/anim/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/fx/Effects.h"
#include "engine/camera/Skybox.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/GameManager.h"
#include "kit/CharacterKit.h"
#include "gameplay/Autoplay.h"
#include "gameplay/BullMovement.h"
#include "gameplay/CameraRigs.h"
#include "gameplay/CourseMaths.h"
#include "gameplay/CrowdController.h"
#include "gameplay/FigureContacts.h"
#include "gameplay/GamePlayHandler.h"
#include "gameplay/GameplayRules.h"
#include "gameplay/HitAndFinish.h"
#include "gameplay/HitFeel.h"
#include "gameplay/LevelData.h"
#include "gameplay/ObjectiveHandler.h"
#include "gameplay/TouchStick.h"
#include "scenes/GamePlayLooks.h"
#include "scenes/GameScenes.h"
#include "scenes/MenuWidgets.h"
#include "screens/PausePannelHandler.h"
#include "screens/UIManager.h"

namespace hr::game {

namespace {

using gameplay::LevelCatalogue;
using gameplay::LevelDef;

constexpr float kWallHeight = 3.0f;
constexpr float kWallThickness = 1.0f;

// Cameras. The intro: pitch, field of view, half the sway and the share of the picture kept
// clear at each edge. The follow camera: its orbit's height angle and radius, and how far ahead
// of the runner it looks, which together pitch it about 18 degrees down.
constexpr float kIntroPitch = 24.0f;
constexpr float kIntroFov = 60.0f;
constexpr float kIntroSweep = 10.0f;
constexpr float kIntroMargin = 0.05f;
constexpr float kFollowElevation = 38.0f;
constexpr float kFollowDistance = 12.0f;
constexpr float kFollowLookAhead = 13.0f;
constexpr float kFollowFov = 65.0f;

Vec3 Ground(glm::vec2 xz) { return {xz.x, 0.0f, xz.y}; }

/// An object created inactive, so that nothing on it wakes before the level start shows it.
GameObject& Hidden(const std::string& name, GameObject* parent = nullptr) {
  GameObject& g = GameObject::Create(name, parent);
  g.SetActive(false);
  return g;
}

Transform& Spot(const std::string& name, GameObject& parent, glm::vec2 xz, float yaw = 0) {
  GameObject& g = GameObject::Create(name, &parent);
  g.transform().SetPosition(Ground(xz));
  g.transform().SetEulerAngles({0.0f, yaw, 0.0f});
  return g.transform();
}

// ---- the course --------------------------------------------------------------------------------

void BuildGround(const LevelDef& level, const looks::Scenery& scenery, const looks::Scenery* mixed) {
  GameObject& root = GameObject::Create("Course");
  const glm::vec2 size = level.groundMax - level.groundMin;
  const glm::vec2 mid = (level.groundMin + level.groundMax) * 0.5f;
  GameObject& ground = GameObject::Create("Ground", &root);
  ground.transform().SetPosition({mid.x, -0.5f, mid.y});
  auto& box = ground.AddComponent<BoxCollider>();
  box.size = {size.x, 1.0f, size.y};
  box.navRole = NavRole::Walkable;
  looks::Ground(ground, box.size, scenery);
  looks::Surroundings(root, level.groundMin, level.groundMax, scenery, mixed);
  // Walls round the edge keep every body on the course; the mesh already ends at the edge.
  struct Wall {
    const char* name;
    glm::vec2 at;
    glm::vec2 extent;
  };
  const float t = kWallThickness;
  const Wall walls[] = {
      {"WallWest", {level.groundMin.x - t / 2, mid.y}, {t, size.y + 2 * t}},
      {"WallEast", {level.groundMax.x + t / 2, mid.y}, {t, size.y + 2 * t}},
      {"WallSouth", {mid.x, level.groundMin.y - t / 2}, {size.x, t}},
      {"WallNorth", {mid.x, level.groundMax.y + t / 2}, {size.x, t}},
  };
  for (const Wall& w : walls) {
    GameObject& g = GameObject::Create(w.name, &root);
    g.transform().SetPosition({w.at.x, kWallHeight / 2, w.at.y});
    auto& c = g.AddComponent<BoxCollider>();
    c.size = {w.extent.x, kWallHeight, w.extent.y};
    c.navRole = NavRole::Ignore;
    looks::Wall(g, c.size, scenery);
  }
}

GameObject& BuildRoute(const LevelDef& level) {
  GameObject& waypoints = Hidden("Waypoints");
  for (std::size_t i = 0; i < level.route.size(); ++i) {
    GameObject& m = GameObject::Create("Waypoint" + std::to_string(i), &waypoints);
    m.tag = "Marker";
    m.transform().SetPosition(Ground(level.route[i]));
    looks::Waypoint(m);
  }
  return waypoints;
}

// Obstacles are shown while the mesh is baked so that it is cut round them, then hidden until
// the level starts.
GameObject& BuildHurdles(const LevelDef& level) {
  GameObject& hurdles = GameObject::Create("Hurdles");
  for (std::size_t i = 0; i < level.hurdles.size(); ++i) {
    const auto& h = level.hurdles[i];
    GameObject& g = GameObject::Create("Hurdle" + std::to_string(i), &hurdles);
    g.tag = "Hurdle";
    g.transform().SetPosition({h.xz.x, h.size.y / 2, h.xz.y});
    g.transform().SetEulerAngles({0.0f, h.yaw, 0.0f});
    auto& c = g.AddComponent<BoxCollider>();
    c.size = h.size;
    c.navRole = NavRole::Obstacle;
    looks::Hurdle(g, h.size);
  }
  return hurdles;
}

GameObject& BuildFinish() {
  GameObject& marker = Hidden("Marker");
  auto& trigger = marker.AddComponent<BoxCollider>();
  trigger.isTrigger = true;
  trigger.size = {16.0f, 3.0f, 8.0f};
  trigger.center = {0.0f, 1.5f, 0.0f};
  GameObject& blocker = Hidden("Blocker", &marker);
  blocker.transform().localPosition = {0.0f, 1.0f, 4.0f};
  GameObject& banner = looks::Finish(marker, blocker, trigger.size.x);
  auto& finish = marker.AddComponent<FinishPoint>();
  finish.Blocker = &blocker;
  auto& flourish = marker.AddComponent<fx::GateFlourish>();
  flourish.banner = &banner;
  flourish.width = trigger.size.x;
  return marker;
}

GameObject& BuildPerson(std::size_t i) {
  GameObject& person = Hidden("Person" + std::to_string(i));
  person.tag = "Crowd";
  auto& body = person.AddComponent<CapsuleCollider>();
  body.radius = 0.4f;
  body.height = 1.8f;
  body.center = {0.0f, 0.9f, 0.0f};
  person.AddComponent<Rigidbody>();
  auto& agent = person.AddComponent<NavAgent>();
  agent.radius = 0.4f;
  agent.height = 1.8f;
  agent.acceleration = 12.0f;
  agent.angularSpeed = 360.0f;
  person.AddComponent<Animator>(AnimatorKind::Person);
  auto& crowd = person.AddComponent<CrowdController>();
  crowd.SetEnabled(false);
  person.AddComponent<Knockback>();
  GameObject& hitbox = GameObject::Create("Hitbox", &person);
  hitbox.tag = "Enemy";
  hitbox.transform().localPosition = {0.0f, 1.0f, 0.0f};
  hitbox.AddComponent<SphereCollider>().radius = 0.6f;
  GameObject& bar = GameObject::Create("HealthBar", &person);
  bar.transform().localPosition = {0.0f, 2.1f, 0.0f};
  auto& image = bar.AddComponent<Image>();
  image.fillMethod = ImageFill::Horizontal;
  image.color = {0.2f, 0.9f, 0.2f, 1.0f};
  crowd.HealthBar = &image;
  looks::Person(person, i);
  looks::AddPersonBar(person, crowd);
  person.AddComponent<fx::DustTrail>();
  return person;
}

GameObject& BuildPlayerBull(std::size_t i, const gameplay::BullDef& def, Image& healthBar) {
  GameObject& bull = Hidden("PlayerBull" + std::to_string(i));
  bull.tag = "Player";
  bull.transform().localScale = glm::vec3(def.scale);
  auto& body = bull.AddComponent<BoxCollider>();
  body.size = {1.2f, 1.4f, 2.4f};
  body.center = {0.0f, 0.7f, 0.0f};
  bull.AddComponent<Rigidbody>();
  // The crowd steers round the bull the player drives, as it does round its own agents.
  auto& obstacle = bull.AddComponent<NavObstacle>();
  obstacle.size = body.size;
  obstacle.center = body.center;
  bull.AddComponent<AudioSource>().spatialBlend = 1.0f;
  bull.AddComponent<Animator>(AnimatorKind::Bull);
  auto& move = bull.AddComponent<BullMovement>();
  move.State = BullState::player;
  move.MaxHealth = def.MaxHealth;
  move.DamageAmount = def.DamageAmount;
  move.HealthBar = &healthBar;
  move.SetEnabled(false);
  GameObject& horns = GameObject::Create("Horns", &bull);
  horns.transform().localPosition = {0.0f, 0.9f, 1.6f};
  auto& hornTrigger = horns.AddComponent<SphereCollider>();
  hornTrigger.isTrigger = true;
  hornTrigger.radius = 1.3f;
  horns.AddComponent<BullHit>().HitAmount = def.HitAmount;
  GameObject& focus = GameObject::Create("Focus", &bull);
  focus.tag = "Focus";
  focus.transform().localPosition = {0.0f, 1.2f, 0.0f};
  looks::BullLook look = looks::PlayerBullLook(i);
  look.body = def.color;
  looks::Bull(bull, look);
  bull.AddComponent<fx::DustTrail>().spread = 0.45f;
  return bull;
}

GameObject& BuildEnemyBull(std::size_t i) {
  GameObject& bull = Hidden("EnemyBull" + std::to_string(i));
  auto& body = bull.AddComponent<BoxCollider>();
  body.size = {1.2f, 1.4f, 2.4f};
  body.center = {0.0f, 0.7f, 0.0f};
  bull.AddComponent<Rigidbody>();
  bull.AddComponent<AudioSource>().spatialBlend = 1.0f;
  auto& agent = bull.AddComponent<NavAgent>();
  agent.radius = 0.7f;
  agent.height = 1.5f;
  agent.acceleration = 20.0f;
  agent.angularSpeed = 360.0f;
  agent.stoppingDistance = 1.0f;
  bull.AddComponent<Animator>(AnimatorKind::Bull);
  auto& move = bull.AddComponent<BullMovement>();
  move.State = BullState::Enemy;
  move.SetEnabled(false);
  GameObject& horns = GameObject::Create("Horns", &bull);
  horns.tag = "AI";
  horns.transform().localPosition = {0.0f, 0.9f, 1.4f};
  auto& trigger = horns.AddComponent<SphereCollider>();
  trigger.isTrigger = true;
  trigger.radius = 1.2f;
  looks::Bull(bull, looks::EnemyBullLook());
  bull.AddComponent<fx::DustTrail>().spread = 0.45f;
  return bull;
}

GameObject& BuildOnFootPlayer(Image& healthBar, float runSpeed) {
  GameObject& player = CharacterKit::CreateCharacter("Player");
  player.SetActive(false);
  player.tag = "Player";
  // The course sets the pace: how much ground the bulls give away, or take back.
  player.GetComponent<CharacterMotor>()->runSpeed = runSpeed;
  player.AddComponent<PlayerDamage>().healthBar = &healthBar;
  looks::Runner(player);
  player.AddComponent<fx::DustTrail>();
  return player;
}

// ---- the interface -----------------------------------------------------------------------------

GameObject& UiObject(const std::string& name, GameObject* parent) {
  GameObject& g = GameObject::Create(name, parent);
  g.AddComponent<RectTransform>();
  return g;
}

RectTransform& Rect(GameObject& g) { return *g.GetComponent<RectTransform>(); }

Text& Label(const std::string& name, GameObject& parent, const std::string& text, glm::vec2 anchor, glm::vec2 offset,
            glm::vec2 size, float fontSize) {
  GameObject& g = UiObject(name, &parent);
  Rect(g).Place(anchor, offset, size);
  auto& label = g.AddComponent<Text>();
  label.text = text;
  label.fontSize = fontSize;
  label.color = menu::colors::kText;
  return label;
}

/// A rounded, shaded button of the menus' theme with a bold label.
Button& MakeHudButton(const std::string& name, GameObject& parent, const std::string& caption, glm::vec2 anchor,
                      glm::vec2 offset, glm::vec2 size, std::function<void()> onClick,
                      glm::vec4 color = menu::colors::kPrimary) {
  if (!onClick) onClick = [] {};
  return menu::MakeButton(name, parent, caption, {anchor, offset, size}, color, std::move(onClick), 44.0f);
}

/// Panels draw above the in-level controls, so a thumb on the stick cannot reach through them.
constexpr int kPanelSortingOrder = 5;
/// A modal panel's box, and the area its content is placed in (a little wider than the box).
constexpr float kPanelBoxWidth = 1240.0f;
constexpr float kPanelAreaWidth = 1300.0f;
/// Layout units the box keeps clear at the top (the banner, the kill counter and the pause button
/// end 150 down, and a box across them would cut them in half) and at the bottom.
constexpr float kPanelTop = 170.0f;
constexpr float kPanelBottom = 60.0f;

/// A modal panel: a shade over the whole screen and a rounded box, centred where the screen is
/// wide enough and otherwise moved right just clear of the big banner's corner. The named object
/// is the box's area, so the panel's content, placed by fractions of the box, moves with it.
GameObject& Panel(const std::string& name, GameObject& parent, const std::string& title) {
  GameObject& panel = UiObject(name, &parent);
  panel.SetActive(false);
  panel.AddComponent<Canvas>().sortingOrder = kPanelSortingOrder;
  RectTransform& area = Rect(panel);
  area.anchorMin = {0.5f, 0.0f};
  area.anchorMax = {0.5f, 1.0f};
  area.sizeDelta = {kPanelAreaWidth, -(kPanelTop + kPanelBottom)};
  area.anchoredPosition = {0.0f, (kPanelTop - kPanelBottom) / 2};
  area.clearLeft = menu::kBigBannerRight - (kPanelAreaWidth - kPanelBoxWidth) / 2;
  GameObject& shadeObject = UiObject(name + "Shade", &panel);
  RectTransform& whole = Rect(shadeObject);
  whole.fillsScreen = true;
  auto& shade = shadeObject.AddComponent<Image>();
  shade.color = {0.0f, 0.0f, 0.0f, 0.6f};
  shade.sprite = MakeSprite("backdrop", kReferenceSize);
  shade.backdrop = true;
  GameObject& boxObject = UiObject(name + "Box", &panel);
  RectTransform& box = Rect(boxObject);
  box.anchorMin = {0.5f, 0.0f};
  box.anchorMax = {0.5f, 1.0f};
  box.sizeDelta = {kPanelBoxWidth, 0.0f};
  auto& face = boxObject.AddComponent<Image>();
  face.sprite = menu::Rounded("panel", {kPanelBoxWidth, 1080.0f - kPanelTop - kPanelBottom}, 28.0f);
  face.color = menu::colors::kPanel;
  if (!title.empty()) {
    Text& heading = Label(name + "Title", panel, title, {0.5f, 0.176f}, {0.0f, 0.0f}, {1100.0f, 120.0f}, 80.0f);
    heading.color = menu::colors::kGold;
    heading.bold = true;
  }
  return panel;
}

/// An on-screen stick at the bottom left: a pad and a knob that follows the thumb. Made hidden.
GameObject& MakeStick(const std::string& name, GameObject& parent) {
  GameObject& stick = UiObject(name, &parent);
  stick.SetActive(false);
  Rect(stick).Place({0.0f, 1.0f}, {220.0f, -220.0f}, {300.0f, 300.0f});
  auto& pad = stick.AddComponent<Image>();
  pad.sprite = MakeSprite("stick_ring", {300.0f, 300.0f});
  pad.color = {0.30f, 0.12f, 0.08f, 0.45f};
  GameObject& knob = UiObject(name + "Knob", &stick);
  Rect(knob).Place({0.5f, 0.5f}, {0.0f, 0.0f}, {130.0f, 130.0f});
  auto& cap = knob.AddComponent<Image>();
  cap.sprite = MakeSprite("stick_knob", {130.0f, 130.0f});
  cap.color = {0.93f, 0.62f, 0.11f, 0.85f};
  cap.raycastTarget = false;
  stick.AddComponent<TouchStick>().knob = knob.GetComponent<RectTransform>();
  return stick;
}

/// A call on the scene's UI manager, for a button.
std::function<void()> OnUi(void (UIManager::*op)()) {
  return [op] {
    if (UIManager* ui = UIManager::Instance.get()) (ui->*op)();
  };
}

struct Interface {
  UIManager* ui = nullptr;
  GameObject* gamePlayUI = nullptr;
  GameObject* bullUI = nullptr;
  Image* bullHealth = nullptr;
  Canvas* vUI = nullptr;
  Image* playerHealth = nullptr;
  GameObject* mobileControls = nullptr;
};

Interface BuildInterface() {
  Interface out;
  GameObject& uiRoot = GameObject::Create("UIManager");
  auto& ui = uiRoot.AddComponent<UIManager>();
  out.ui = &ui;

  GameObject& root = UiObject("GamePlayUI", nullptr);
  root.AddComponent<Canvas>().sortingOrder = 0;
  Rect(root).Stretch(0);
  out.gamePlayUI = &root;

  // The first two children: hidden during the intro.
  GameObject& hud = UiObject("HUD", &root);
  Rect(hud).Stretch(0);
  // The top corners: the banner has the top centre, the course's horizon the middle.
  Button& pauseButton = MakeHudButton("PauseButton", hud, "II", {1.0f, 0.0f}, {-90.0f, 90.0f}, {120.0f, 120.0f}, {},
                                      menu::colors::kSecondary);
  GameObject& kills = UiObject("Kills", &hud);
  Rect(kills).Place({1.0f, 0.0f}, {-330.0f, 90.0f}, {300.0f, 110.0f});
  auto& badge = kills.AddComponent<Image>();
  badge.sprite = menu::Rounded("panel", {300.0f, 110.0f}, 18.0f);
  badge.color = menu::colors::kSecondary;
  Text& killsLabel = Label("KillsLabel", kills, "KILLS", {0.0f, 0.5f}, {85.0f, 0.0f}, {150.0f, 90.0f}, 36.0f);
  killsLabel.color = menu::colors::kGold;
  killsLabel.bold = true;
  ui.Kills = &kills;
  ui.KillsTxt = &Label("KillsTxt", kills, "0", {1.0f, 0.5f}, {-70.0f, 0.0f}, {120.0f, 90.0f}, 56.0f);
  ui.KillsTxt->bold = true;
  GameObject& hint = UiObject("Hint", &root);
  Rect(hint).Place({0.5f, 1.0f}, {0.0f, -60.0f}, {1200.0f, 80.0f});
  hint.AddComponent<Text>().text = "";

  // Objective panel with its typewriter.
  GameObject& objective = Panel("ObjectivePannel", root, "Objective");
  auto& writer = objective.AddComponent<ObjectiveHandler>();
  writer._text = &Label("ObjectiveText", objective, "", {0.5f, 0.459f}, {0.0f, 0.0f}, {1100.0f, 320.0f}, 52.0f);
  Button& ok = MakeHudButton("OkButton", objective, "OK", {0.5f, 0.824f}, {0.0f, 0.0f}, {320.0f, 130.0f},
                             OnUi(&UIManager::ObjectPannelOKBtnClick), menu::colors::kConfirm);
  ok.gameObject().SetActive(false);
  writer.OkButton = &ok.gameObject();
  ui.ObjectivePannel = &objective;

  // Pause panel.
  GameObject& pausePanel = Panel("PausePannel", root, "Paused");
  auto& handler = pausePanel.AddComponent<PausePannelHandler>();
  Button& resume = MakeHudButton("Resume", pausePanel, "Resume", {0.5f, 0.43f}, {0.0f, 0.0f}, {420.0f, 120.0f},
                                 OnUi(&UIManager::OnGameResume), menu::colors::kConfirm);
  Button& restart = MakeHudButton("Restart", pausePanel, "Restart", {0.5f, 0.615f}, {0.0f, 0.0f}, {420.0f, 120.0f},
                                  OnUi(&UIManager::OnRestartLevel));
  Button& mainMenu = MakeHudButton("MainMenu", pausePanel, "Main Menu", {0.5f, 0.8f}, {0.0f, 0.0f}, {420.0f, 120.0f},
                                   OnUi(&UIManager::OnMainMenuButtonClick), menu::colors::kSecondary);
  handler.Resume = &resume.gameObject();
  handler.Restart = &restart.gameObject();
  handler.MainMenu = &mainMenu.gameObject();
  ui.PausePannel = &pausePanel;
  // The pause button opens the panel and plays its buttons in from small.
  Ref<PausePannelHandler> handlerRef(&handler);
  pauseButton.onClick.AddListener([handlerRef] {
    UIManager* manager = UIManager::Instance.get();
    PausePannelHandler* h = handlerRef.get();
    if (manager == nullptr || h == nullptr || !manager->CanPause()) return;
    manager->OnGamePausePannelShow();
    for (GameObject* b : {h->Resume.get(), h->Restart.get(), h->MainMenu.get()})
      if (b != nullptr) b->transform().localScale = glm::vec3(0.2f);
    h->OnPausePannelOpen();
  });

  // Result panels: the same button names as the pause panel's, one panel open at a time. Above
  // the title the level, below it what happened; the coins read as one line, the word ending
  // where the number starts.
  auto coinsRow = [](GameObject& panel, const std::string& valueName, float y) -> Text& {
    Label("CoinsLabel", panel, "Coins", {0.3615f, y}, {0.0f, 0.0f}, {340.0f, 90.0f}, 52.0f).alignment =
        TextAnchor::MiddleRight;
    Text& value = Label(valueName, panel, "0", {0.6f, y}, {0.0f, 0.0f}, {240.0f, 90.0f}, 60.0f);
    value.alignment = TextAnchor::MiddleLeft;
    return value;
  };
  // Wide enough for a Survival line ("Time 123.4 s   Health 100") beside the score.
  auto outcomeRow = [](GameObject& panel, const std::string& prefix, float y, Ref<Text>& outcome, Ref<Text>& score) {
    outcome = &Label(prefix + "OutcomeTxt", panel, "", {0.3f, y}, {0.0f, 0.0f}, {640.0f, 70.0f}, 44.0f);
    score = &Label(prefix + "ScoreTxt", panel, "", {0.75f, y}, {0.0f, 0.0f}, {500.0f, 70.0f}, 44.0f);
  };
  GameObject& complete = Panel("LevelCompletePannel", root, "Level Complete");
  ui.LevelCompleteLevelTxt =
      &Label("LevelCompleteLevelTxt", complete, "", {0.5f, 0.063f}, {0.0f, 0.0f}, {1200.0f, 70.0f}, 48.0f);
  outcomeRow(complete, "LevelComplete", 0.288f, ui.LevelCompleteOutcomeTxt, ui.LevelCompleteScoreTxt);
  ui.LevelCompleteCointxt = &coinsRow(complete, "LevelCompleteCointxt", 0.388f);
  ui.LevelCompleteLevelCoinsTxt =
      &Label("LevelCompleteLevelCoinsTxt", complete, "", {0.5f, 0.48f}, {0.0f, 0.0f}, {900.0f, 60.0f}, 36.0f);
  MakeHudButton("NextLevel", complete, "Next Level", {0.5f, 0.603f}, {0.0f, 0.0f}, {420.0f, 120.0f},
                OnUi(&UIManager::OnNextLevel));
  MakeHudButton("Restart", complete, "Restart", {0.5f, 0.753f}, {0.0f, 0.0f}, {420.0f, 120.0f},
                OnUi(&UIManager::OnRestartLevel));
  MakeHudButton("MainMenu", complete, "Main Menu", {0.5f, 0.906f}, {0.0f, 0.0f}, {420.0f, 120.0f},
                OnUi(&UIManager::OnMainMenuButtonClick));
  ui.LevelCompletePannel = &complete;

  GameObject& failed = Panel("LevelFailedPannel", root, "Level Failed");
  ui.LevelFailedLevelTxt =
      &Label("LevelFailedLevelTxt", failed, "", {0.5f, 0.063f}, {0.0f, 0.0f}, {1200.0f, 70.0f}, 48.0f);
  ui.LevelFailedReasonTxt =
      &Label("LevelFailedReasonTxt", failed, "", {0.5f, 0.306f}, {0.0f, 0.0f}, {1200.0f, 80.0f}, 56.0f);
  ui.LevelFailedCointxt = &coinsRow(failed, "LevelFailedCointxt", 0.406f);
  outcomeRow(failed, "LevelFailed", 0.506f, ui.LevelFailedOutcomeTxt, ui.LevelFailedScoreTxt);
  MakeHudButton("Restart", failed, "Restart", {0.5f, 0.68f}, {0.0f, 0.0f}, {420.0f, 120.0f},
                OnUi(&UIManager::OnRestartLevel));
  MakeHudButton("MainMenu", failed, "Main Menu", {0.5f, 0.84f}, {0.0f, 0.0f}, {420.0f, 120.0f},
                OnUi(&UIManager::OnMainMenuButtonClick));
  ui.LevelFailedPannel = &failed;

  // The bull's interface: hit button and health bar.
  GameObject& bullUI = UiObject("BullUI", nullptr);
  bullUI.SetActive(false);
  Rect(bullUI).Stretch(0);
  auto& bullCanvas = bullUI.AddComponent<Canvas>();
  bullCanvas.sortingOrder = 1;
  bullCanvas.SetEnabled(false);
  Button& hit = MakeHudButton("HitButton", bullUI, "HIT", {1.0f, 1.0f}, {-180.0f, -180.0f}, {240.0f, 240.0f},
                              OnUi(&UIManager::Hit));
  hit.gameObject().tag = "Hit";
  // A second charge control on the left thumb's side, through the level handler.
  Button& charge = MakeHudButton("ChargeButton", bullUI, "HIT", {0.0f, 1.0f}, {180.0f, -180.0f}, {200.0f, 200.0f}, [] {
    if (GamePlayHandler* level = GamePlayHandler::instance.get()) level->Hit();
  });
  // On a touch screen the left thumb steers instead.
  GameObject& stick = MakeStick("BullStick", bullUI);
  auto& touch = bullUI.AddComponent<TouchControls>();
  touch.touchOnly.emplace_back(&stick);
  touch.pointerOnly.emplace_back(&charge.gameObject());
  // A dark frame behind the bar, so that the health lost shows too.
  // In the top left corner, over the sky: nothing of the course is hidden.
  GameObject& frame = UiObject("BullHealthFrame", &bullUI);
  Rect(frame).Place({0.0f, 0.0f}, {260.0f, 80.0f}, {440.0f, 60.0f});
  auto& frameImage = frame.AddComponent<Image>();
  frameImage.sprite = menu::Rounded("panel", {440.0f, 60.0f}, 18.0f);
  frameImage.color = menu::colors::kSecondary;
  GameObject& bar = UiObject("BullHealthBar", &bullUI);
  Rect(bar).Place({0.0f, 0.0f}, {260.0f, 80.0f}, {416.0f, 36.0f});
  auto& bullHealth = bar.AddComponent<Image>();
  bullHealth.sprite = menu::Rounded("bar", {416.0f, 36.0f}, 12.0f);
  bullHealth.fillMethod = ImageFill::Horizontal;
  bullHealth.color = {0.45f, 0.85f, 0.25f, 1.0f};
  out.bullUI = &bullUI;
  out.bullHealth = &bullHealth;

  // The on-foot character's interface and its on-screen controls.
  Canvas& vCanvas = CharacterKit::CreateCanvas("vUI");
  vCanvas.sortingOrder = 1;
  vCanvas.SetEnabled(false);
  out.vUI = &vCanvas;
  out.playerHealth = vCanvas.gameObject().GetComponent<CharacterHud>()->healthBar.get();
  // The kit's bar in the menus' theme, where the bull's would be.
  for (Transform* child : vCanvas.transform().children()) {
    auto* image = child->gameObject().GetComponent<Image>();
    auto* rect = child->gameObject().GetComponent<RectTransform>();
    if (image == nullptr || rect == nullptr) continue;
    const bool back = child->gameObject().name == "HealthBarBack";
    rect->Place({0.0f, 0.0f}, {260.0f, 80.0f}, back ? glm::vec2(440.0f, 60.0f) : glm::vec2(416.0f, 36.0f));
    image->sprite = menu::Rounded(back ? "panel" : "bar", rect->sizeDelta, back ? 18.0f : 12.0f);
    image->color = back ? menu::colors::kSecondary : glm::vec4(0.45f, 0.85f, 0.25f, 1.0f);
  }

  GameObject& controls = UiObject("mobileControls", nullptr);
  controls.SetActive(false);
  Rect(controls).Stretch(0);
  controls.AddComponent<Canvas>().sortingOrder = 2;
  // The stick shows once a touch screen is seen; keyboard and pad players have no use for it.
  controls.AddComponent<TouchControls>().touchOnly.emplace_back(&MakeStick("Joystick", controls));
  out.mobileControls = &controls;
  return out;
}

// ---- cameras -----------------------------------------------------------------------------------

struct Cameras {
  std::vector<Ref<GameObject>> cutCams;
  GameObject* cutCamTwo = nullptr;
  GameObject* bullCam = nullptr;
  GameObject* playerCam = nullptr;
};

Camera& AddCamera(GameObject& g, float depth) {
  auto& cam = g.AddComponent<Camera>();
  cam.depth = depth;
  return cam;
}

/// What the intro frames while the objective is read: the start, the crowd and the enemy bulls,
/// feet and heads, so that figures show whole. The rest of the course runs on from there towards
/// the horizon.
std::vector<Vec3> IntroPoints(const LevelDef& level) {
  std::vector<Vec3> points;
  auto add = [&](glm::vec2 xz) {
    points.push_back(Ground(xz));
    points.push_back(Ground(xz) + Vec3(0.0f, 1.8f, 0.0f));
  };
  add(level.player.xz);
  for (glm::vec2 c : level.crowd) add(c);
  for (const gameplay::Spot& e : level.enemies) add(e.xz);
  return points;
}

Cameras BuildCameras(const LevelDef& level) {
  Cameras out;
  // The level's intro camera looks down the course from behind the start, framing its people,
  // and sways gently while the objective is read; the chase and orbit cameras are the main
  // camera once play starts.
  const std::vector<Vec3> points = IntroPoints(level);
  const glm::vec2 along = level.finish - level.player.xz;
  const float heading = glm::length(along) > 1e-3f ? glm::degrees(std::atan2(along.x, along.y)) : level.player.yaw;
  Vec3 pivot(0.0f);
  const gameplay::View intro =
      gameplay::FrameIntro(points, heading, kIntroPitch, kIntroFov, kIntroSweep, kIntroMargin, pivot);
  for (int i = 0; i < gameplay::kLevelsPerMode; ++i) {
    GameObject& cam = Hidden("CutCam" + std::to_string(i));
    cam.transform().SetPosition(intro.position);
    cam.transform().SetEulerAngles({intro.pitch, intro.yaw, 0.0f});
    auto& sway = cam.AddComponent<StartCam>();
    sway.Speed = 4;
    sway.pivot = pivot;
    sway.sweep = kIntroSweep;
    AddCamera(cam, 0).fieldOfView = kIntroFov;
    out.cutCams.emplace_back(&cam);
  }
  GameObject& two = GameObject::Create("CutCamTwo");
  GameObject& twoView = GameObject::Create("CutCamTwoView", &two);
  twoView.transform().localPosition = {0.0f, 3.0f, -6.0f};
  twoView.transform().SetLocalEulerAngles({15.0f, 0.0f, 0.0f});
  AddCamera(twoView, -1);
  out.cutCamTwo = &two;
  GameObject& bullCam = Hidden("BullCam");
  bullCam.tag = "MainCamera";
  bullCam.AddComponent<BullCamera>();
  AddCamera(bullCam, 2);
  out.bullCam = &bullCam;
  // Behind and above the runner, looking down the course ahead: the runner stands in the lower
  // third with the ground just behind in view, where a bull about to strike shows.
  GameObject& playerCam = Hidden("PlayerCam");
  playerCam.tag = "MainCamera";
  playerCam.transform().SetEulerAngles({kFollowElevation, level.player.yaw, 0.0f});
  auto& follow = playerCam.AddComponent<CamFollow>();
  follow.distance = kFollowDistance;
  follow.lookAhead = kFollowLookAhead;
  AddCamera(playerCam, 2).fieldOfView = kFollowFov;
  out.playerCam = &playerCam;
  GameObject& sky = GameObject::Create("Sky");
  sky.AddComponent<Skybox>();
  sky.AddComponent<SkyRotation>();
  return out;
}

// ---- the catalogue -----------------------------------------------------------------------------

void FillCatalogue(GamePlayHandler& handler, const LevelCatalogue& catalogue) {
  handler.gameModes.resize(2);
  for (std::size_t m = 0; m < 2; ++m) {
    handler.gameModes[m].levels.resize(catalogue.modes[m].size());
    for (std::size_t i = 0; i < catalogue.modes[m].size(); ++i) {
      const LevelDef& def = catalogue.modes[m][i];
      GameLevels& level = handler.gameModes[m].levels[i];
      level.objective = def.objective;
      level.NoOfEnemiesToKill = def.NoOfEnemiesToKill;
      level.CrowdRelaxtion = def.CrowdRelaxtion;
    }
  }
}

void BuildChosenLevel(GamePlayHandler& handler, GameLevels& level, const LevelDef& def, const LevelCatalogue& catalogue,
                      const Interface& ui, int mode, int index) {
  BuildGround(def, looks::SceneryFor(mode, index), looks::MixedSceneryFor(mode, index));
  GameObject& hurdles = BuildHurdles(def);
  // The mesh is cut round the obstacles while they are shown. Half-unit cells are fine enough for
  // people and bulls on an open course and keep the bake of the longest course quick.
  NavBakeSettings bake;
  bake.cellSize = 0.5f;
  World::Current().GetSystem<NavigationSystem>().Bake(bake);
  hurdles.SetActive(false);
  level.hurdles = &hurdles;
  level.waypoint = &BuildRoute(def);

  GameObject& layout = GameObject::Create("LevelLayout");
  level.PlayerPos = &Spot("PlayerPos", layout, def.player.xz, def.player.yaw);
  level.FisinhPoint = &Spot("FisinhPoint", layout, def.finish);
  for (std::size_t i = 0; i < def.crowd.size(); ++i) {
    level.CrowdPos.emplace_back(&Spot("CrowdPos" + std::to_string(i), layout, def.crowd[i]));
    level.Crowds.emplace_back(&BuildPerson(i));
  }
  for (std::size_t i = 0; i < def.enemies.size(); ++i) {
    level.bullEnemyPosition.emplace_back(
        &Spot("EnemyPos" + std::to_string(i), layout, def.enemies[i].xz, def.enemies[i].yaw));
    level.bullEnemies.emplace_back(&BuildEnemyBull(i));
  }
  handler.Marker = &BuildFinish();

  for (std::size_t i = 0; i < catalogue.bulls.size(); ++i)
    handler.PlayerBull.emplace_back(&BuildPlayerBull(i, catalogue.bulls[i], *ui.bullHealth));
  handler.Player = &BuildOnFootPlayer(*ui.playerHealth, def.runSpeed);
  GameObject& dummy = Hidden("DummyPlayer");
  dummy.AddComponent<Animator>(AnimatorKind::Character);
  looks::Runner(dummy);
  handler.DummyPlayer = &dummy;
  GameObject::Create("FigureContacts").AddComponent<FigureContacts>();
}

}  // namespace

void BuildGamePlayScene(const LevelCatalogue& catalogue) {
  // Started on its own (tests, the runner) the scene gets the managers the first scene makes.
  if (!GameManager::instance) CreateLongLivedManagers();
  GameManager* gm = GameManager::instance.get();

  GameObject::Create("AudioClipsSource")
      .AddComponent<AudioClipsSource>()
      .FillFromClipBank({"MainMenuClip", "LevelSelectionClip"});
  GameObject& handlerObject = GameObject::Create("GamePlayHandler");
  auto& handler = handlerObject.AddComponent<GamePlayHandler>();
  FillCatalogue(handler, catalogue);

  const Interface ui = BuildInterface();
  handler.GamePlayUI = ui.gamePlayUI;
  handler.BullUI = ui.bullUI;
  handler.vUI = ui.vUI;
  handler.mobileControls = ui.mobileControls;

  const int mode = gm ? gm->GameMode : -1;
  const int index = mode == gameplay::kAttack     ? gm->AttackLevelSelected
                    : mode == gameplay::kSurvival ? gm->SurvivalLevelSelected
                                                  : -1;
  GameLevels* level = handler.Level(mode, index);
  const LevelDef* def =
      level ? &catalogue.modes[static_cast<std::size_t>(mode)][static_cast<std::size_t>(index)] : nullptr;
  if (def == nullptr) {
    Log::Error("gameplay: mode " + std::to_string(mode) + " level " + std::to_string(index) +
               " is not in the catalogue; the scene has no course");
  } else {
    const Cameras cams = BuildCameras(*def);
    handler.CutCams = cams.cutCams;
    handler.CutCamTwo = cams.cutCamTwo;
    handler.BullCam = cams.bullCam;
    handler.PlayerCam = cams.playerCam;
    BuildChosenLevel(handler, *level, *def, catalogue, ui, mode, index);
  }
}

void RegisterGamePlayScene() {
  SceneManager::Register("GamePlay", [] { BuildGamePlayScene(); });
  gameplay::RegisterAutoplayCommand();
}

void BuildGamePlayScene() {
  std::string error;
  auto catalogue = gameplay::LoadLevelCatalogue(gameplay::ShippedLevelsFile(), error);
  if (!catalogue) {
    Log::Error("gameplay: " + error + "; the level cannot be built");
    gameplay::LevelCatalogue empty;
    BuildGamePlayScene(empty);
    return;
  }
  BuildGamePlayScene(*catalogue);
}

}  // namespace hr::game
