#include "renovation/RoomWorld.h"

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/StateMachine.h"
#include "engine/Templates.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "renovation/CameraFurnitureFocus.h"
#include "renovation/CharacterAI.h"
#include "renovation/CharacterStates.h"
#include "renovation/CloudControl.h"
#include "renovation/HideCloudScript.h"
#include "renovation/VirtualCameraMovement.h"
#include "renovation/VirtualCameraPinchScale.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// The first restaurant's floor: one-unit cells over x -5..5, y -9..9.
constexpr int kGridW = 10, kGridH = 18;
constexpr Vec2 kGridOrigin{-5, -9};

struct CloudSpot {
    Vec2 at;
    Vec2 size;  // reference units
};
// Clouds 2 and 3 sit where their reveals point the camera; 0 and 1 cover the dining room and kitchen.
constexpr CloudSpot kClouds[CloudControl::kClouds] = {
    {{2.4f, 5.8f}, {560, 380}}, {{-2.8f, -6.6f}, {600, 420}}, {{3.5f, -3.5f}, {560, 400}}, {{-3.2f, 2.4f}, {560, 400}}};

GameObject* Node(GameObject& parent, const char* name) {
    if (GameObject* found = parent.Find(name)) return found;
    return GameObject::Create(name, &parent);
}

GameObject* Child(GameObject& parent, const std::string& name, Vec3 world, Vec2 size = {100, 100}) {
    GameObject* go = GameObject::Create(name, &parent);
    go->transform.sizeDelta = size;
    engine::WorldSpace::SetPosition(*go, world);
    return go;
}

engine::ui::Image* Picture(GameObject& go, const std::string& sprite, const char* hex) {
    auto* img = go.AddComponent<engine::ui::Image>();
    img->sprite = sprite;
    img->color = *engine::ui::ParseHexColor(hex);
    img->raycastTarget = false;
    return img;
}

engine::AnimKey Key(float t, std::optional<Vec2> pos = {}, std::optional<float> alpha = {}, std::optional<Vec2> scale = {}) {
    engine::AnimKey k;
    k.time = t;
    k.position = pos;
    k.alpha = alpha;
    k.scale = scale;
    return k;
}

// The drawn figure, standing on the character's point: its rect holds the whole picture, head
// included, and the face looks to one side so the mirror shows; its gestures hop.
SkeletalAnimatorController* BuildFigure(GameObject& character) {
    GameObject* figure = GameObject::Create("Figure", &character);
    figure->transform.sizeDelta = {150, 150};
    figure->transform.pivot = {0.5f, 0};
    Picture(*figure, "figure_host", "#FFFFFF")->preserveAspect = true;
    auto* anim = figure->AddComponent<engine::Animator>();
    auto hop = [](const char* name, float length, float height) {
        return engine::AnimClip{name, length, false, "", "Idle",
                                {Key(0, Vec2{0, 0}), Key(length * 0.4f, Vec2{0, height}), Key(length, Vec2{0, 0})}};
    };
    anim->clips = {{"Idle", 1, true, "", "", {Key(0, Vec2{0, 0})}}, hop("Act", 0.6f, 20), hop("Hello", 1.0f, 35),
                   hop("Happy", 1.2f, 50)};
    for (const char* t : {"Act", "Hello", "Happy"}) anim->transitions.push_back({"", t, t});
    anim->defaultClip = "Idle";
    auto* controller = character.AddComponent<SkeletalAnimatorController>();
    controller->figureAnimator = engine::Handle<engine::Animator>(anim);
    return controller;
}

engine::Animator* BuildCloud(GameObject& clouds, int x) {
    const CloudSpot& spot = kClouds[x];
    GameObject* cloud = Child(clouds, "Cloud" + std::to_string(x), {spot.at.x, spot.at.y, 0}, spot.size);
    cloud->AddComponent<engine::ui::CanvasGroup>();
    Picture(*cloud, "cloud_" + std::to_string(x % 2), "#FFFFFF");
    auto* anim = cloud->AddComponent<engine::Animator>();
    anim->clips = {{"Idle", 4, true, "", "", {Key(0, {}, 1.0f, Vec2{1, 1}), Key(2, {}, 1.0f, Vec2{1.03f, 1.03f}), Key(4, {}, 1.0f, Vec2{1, 1})}},
                   {CloudControl::kRemoveTrigger, 0.8f, false, "", "", {Key(0, {}, 1.0f, Vec2{1, 1}), Key(0.8f, {}, 0.0f, Vec2{1.4f, 1.4f})}}};
    anim->transitions = {{"", CloudControl::kRemoveTrigger, CloudControl::kRemoveTrigger}};
    anim->defaultClip = "Idle";
    return anim;
}

GameObject* BuildStar(GameObject& clouds, int x) {
    const CloudSpot& spot = kClouds[x];
    GameObject* star = Child(clouds, "Star" + std::to_string(x), {spot.at.x, spot.at.y, 0}, {160, 160});
    Picture(*star, "cloud_star", "#FFFFFF")->preserveAspect = true;
    auto* anim = star->AddComponent<engine::Animator>();
    anim->clips = {{"Shine", 1.2f, false, "", "", {Key(0, {}, 1.0f, Vec2{0.3f, 0.3f}), Key(0.4f, {}, 1.0f, Vec2{1.2f, 1.2f}), Key(1.2f, {}, 0.0f, Vec2{1.5f, 1.5f})}}};
    anim->defaultClip = "Shine";
    star->SetActive(false);
    return star;
}

GameObject* BuildCover(GameObject& clouds, int resId) {
    const float y = RoomWorld::kRestaurantHeight * static_cast<float>(resId - 1);
    GameObject* cover = Child(clouds, "Cover" + std::to_string(resId), {0, y, 0}, {1080, 1920});
    cover->SetActive(false);
    // A bank of clouds over the whole restaurant, its own picture for each.
    Picture(*cover, "cloud_cover_" + std::to_string(resId), "#FFFFFF");
    cover->AddComponent<HideCloudScript>()->ResID = resId;
    cover->SetActive(true);
    return cover;
}
}  // namespace

RoomWorld* RoomWorld::Mount(GameObject& world) {
    RoomWorld* room = world.GetComponent<RoomWorld>();
    if (!room) room = world.AddComponent<RoomWorld>();
    room->Build();
    return room;
}

void RoomWorld::Build() {
    if (built_) return;
    built_ = true;
    GameObject& world = gameObject();
    auto* space = world.GetComponent<engine::WorldSpace>();
    if (!space) space = world.AddComponent<engine::WorldSpace>();
    space->unitsPerWorldUnit = kUnits;

    // Camera: the rig it follows, the programmatic glides, drag and pinch.
    GameObject* rig = Child(world, "CameraRig", {0, 0, 0});
    rig->AddComponent<CameraFurnitureFocus>();
    GameObject* cameraObject = Child(world, "RoomCamera", {0, 0, 0});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographicSize = kCameraSize;
    camera->follow = engine::Handle<GameObject>(rig);
    camera->world = engine::Handle<engine::WorldSpace>(space);
    // The view never leaves the three restaurants, whatever the glide, drag or pinch asks.
    constexpr float kHalfWidth = 5.4f, kHalfHeight = kRestaurantHeight * 0.5f;
    camera->confine = engine::Camera::Area{{-kHalfWidth, -kHalfHeight}, {kHalfWidth, 2 * kRestaurantHeight + kHalfHeight}};
    camera->Apply();
    cameraObject->AddComponent<VirtualCameraPinchScale>();
    GameObject* bounds = Node(world, "CameraBounds");
    // Dragging moves the rig within the wider area; let go, it comes back within the narrower one.
    // The narrower one still holds every piece of furniture and cloud the camera glides to, so a
    // glide is never pulled back: x within 3.6 of the middle, y from the first restaurant's lowest
    // row to the third one's highest.
    const float middle = kRestaurantHeight;  // the second restaurant: the three stand one above another
    GameObject* dragArea = Child(*bounds, "DragArea", {0, middle, 0});
    auto* target = dragArea->AddComponent<engine::BoxCollider2D>();
    target->size = {9, 3 * kRestaurantHeight + 1.2f};
    GameObject* boundArea = Child(*bounds, "BoundingArea", {0, middle, 0});
    auto* bounding = boundArea->AddComponent<engine::BoxCollider2D>();
    bounding->size = {7.2f, 3 * kRestaurantHeight - 2.2f};
    auto* drag = cameraObject->AddComponent<VirtualCameraMovement>();
    drag->virtualCameraTarget = engine::Handle<GameObject>(rig);
    drag->SetCamera(camera);
    drag->sensitivity = -1;  // the room follows the finger
    drag->m_BoundingShapeTarget2D = engine::Handle<engine::Collider2D>(target);
    drag->m_BoundingShape2D = engine::Handle<engine::Collider2D>(bounding);

    // The character and its walk.
    grid = std::make_shared<engine::NavGrid>(kGridW, kGridH, 1.0f, kGridOrigin);
    GameObject* characters = Node(world, "Characters");
    GameObject* walkTarget = Child(*characters, "WalkTarget", {0.5f, -3.5f, 0});
    GameObject* character = Child(*characters, "Character", {0.5f, -3.5f, 0}, {0, 0});
    auto* walker = character->AddComponent<engine::PathWalker>();
    walker->grid = grid;
    walker->maxSpeed = 1.6f;
    auto* setter = character->AddComponent<engine::DestinationSetter>();
    setter->target = engine::Handle<GameObject>(walkTarget);
    SkeletalAnimatorController* figure = BuildFigure(*character);
    GameObject* walkGrid = Node(world, "WalkGrid");
    auto* idle = character->AddComponent<IdleState>();
    auto* pick = character->AddComponent<RandomDestinationState>();
    pick->destinationSetter = engine::Handle<engine::DestinationSetter>(setter);
    int n = 0;
    for (Vec2 p : {Vec2{-3.5f, 3.5f}, Vec2{2.5f, 1.5f}, Vec2{-1.5f, -1.5f}, Vec2{3.5f, -6.5f}, Vec2{-3.5f, -4.5f},
                   Vec2{0.5f, 6.5f}})
        pick->destinations.emplace_back(Child(*walkGrid, "Destination" + std::to_string(n++), {p.x, p.y, 0}));
    auto* moving = character->AddComponent<MovingState>();
    moving->characterAnimator = engine::Handle<SkeletalAnimatorController>(figure);
    moving->destinationSetter = engine::Handle<engine::DestinationSetter>(setter);
    moving->characterController = engine::Handle<engine::PathWalker>(walker);
    moving->nextState = engine::Handle<engine::Component>(idle);
    auto* machine = character->AddComponent<engine::ComponentStateMachine>();
    machine->AddState("IdleState", idle, "RandomDestinationState");
    machine->AddState("RandomDestinationState", pick, "MovingState");
    machine->AddState("MovingState", moving);
    machine->initial = "IdleState";
    auto* ai = character->AddComponent<CharacterAI>();
    ai->characterAnimator = engine::Handle<SkeletalAnimatorController>(figure);
    ai->target = engine::Handle<GameObject>(walkTarget);
    ai->happyClip = engine::AudioClip::FromData("sfx_collect_coins");

    // Clouds, stars and covers; the controller is set up before it is enabled.
    GameObject* clouds = Node(world, "Clouds");
    const bool wasActive = clouds->activeSelf();
    clouds->SetActive(false);
    auto* control = clouds->AddComponent<CloudControl>();
    for (int x = 0; x < CloudControl::kClouds; ++x) control->CloudAnim.emplace_back(BuildCloud(*clouds, x));
    control->Star1 = engine::Handle<GameObject>(BuildStar(*clouds, 0));
    control->Star2 = engine::Handle<GameObject>(BuildStar(*clouds, 1));
    control->Star3 = engine::Handle<GameObject>(BuildStar(*clouds, 2));
    control->Star4 = engine::Handle<GameObject>(BuildStar(*clouds, 3));
    GameObject* reveal = GameObject::Create("SetAnimCloud1", clouds);
    reveal->SetActive(false);
    reveal->AddComponent<SetAnimCloud1>();
    BuildCover(*clouds, 2);
    BuildCover(*clouds, 3);
    clouds->SetActive(wasActive);
}

// From a template the world node's children are made after its components: build once they are there.
void RoomWorld::Start() {
    Build();
    BlockFurniture();
}

// Pieces of the first restaurant stand on the floor: the cells under their lower half are not walked.
void RoomWorld::BlockFurniture() {
    GameObject* restaurant = gameObject().Find("Restaurant1");
    if (!restaurant || !grid) return;
    for (const auto& piece : restaurant->children()) {
        const Vec3 c = engine::WorldSpace::Position(*piece);
        const Vec2 size{piece->transform.sizeDelta.x * std::fabs(piece->transform.localScale.x) / kUnits,
                        piece->transform.sizeDelta.y * std::fabs(piece->transform.localScale.y) / kUnits};
        const float x0 = c.x - size.x * 0.4f, x1 = c.x + size.x * 0.4f;
        const float y0 = c.y - size.y * 0.5f, y1 = c.y;
        for (int y = 0; y < grid->height(); ++y)
            for (int x = 0; x < grid->width(); ++x) {
                const Vec2 m = grid->Center({x, y});
                if (m.x >= x0 && m.x <= x1 && m.y >= y0 && m.y <= y1) grid->SetWalkable({x, y}, false);
            }
    }
    // Spots that a piece now stands on move to the nearest free floor, so every walk can arrive.
    std::vector<GameObject*> spots;
    if (GameObject* walkGrid = gameObject().Find("WalkGrid"))
        for (const auto& d : walkGrid->children()) spots.push_back(d.get());
    if (GameObject* characters = gameObject().Find("Characters")) {
        for (const char* name : {"WalkTarget", "Character"})
            if (GameObject* go = characters->Find(name)) spots.push_back(go);
    }
    for (GameObject* spot : spots) {
        const Vec3 p = engine::WorldSpace::Position(*spot);
        const auto cell = grid->CellAt({p.x, p.y});
        if (cell && grid->Walkable(*cell)) continue;
        if (auto node = grid->NearestWalkable({p.x, p.y})) engine::WorldSpace::SetPosition(*spot, {node->x, node->y, p.z});
    }
}

void RoomWorld::OnEnable() {
    if (MessageManager* bus = MessageManager::Instance()) dataChange_ = bus->Subscribe(QelMessageType::OnDataChange, this);
}

void RoomWorld::OnDisable() { dataChange_.Reset(); }

void RoomWorld::Handle(const Message& message) {
    if (message.type == QelMessageType::OnDataChange) RevealFirstCloudWhenDue();
}

// The first cloud lifts in the room once the player reaches level 2 there (entering at level 2 or
// later lifts it without a reveal).
void RoomWorld::RevealFirstCloudWhenDue() {
    DataController* dc = DataController::Instance();
    if (!dc || dc->Level() < CloudControl::LiftedFromLevel(0) || dc->IsDoneTutorial(CloudControl::CloudKey(0))) return;
    GameObject* reveal = gameObject().Find("Clouds/SetAnimCloud1");
    if (reveal && !reveal->activeSelf()) reveal->SetActive(true);
}

void RegisterRoomWorldComponents() {
    engine::Templates::Register<RoomWorld>("RoomWorld");
    // The top bar creates these reveals by template name at levels 5 and 7.
    engine::Templates::Register<CloudTUT3>("CloudTUT3");
    engine::Templates::Register<CloudTUT4>("CloudTUT4");
}

}  // namespace game
