// Drawing the 3D scene: what the camera sees lands where it projects, inactive things draw
// nothing, materials are shared until a renderer asks for its own copy.
#include "support/RenderWorld.h"

#include "platform/Assets.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Light.h"
#include "platform/Material.h"
#include "platform/Renderer.h"
#include "platform/Texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace sr {
namespace {

class RenderSceneTest : public test::RenderWorldTest {
 protected:
  // A camera 10 units behind the origin looking along +z, like the game's follow camera.
  Camera* MakeCamera(Color background = {0.2f, 0.3f, 0.8f, 1}) {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition({0, 0, -10});
    Camera* cam = go->AddComponent<Camera>();
    cam->backgroundColor = background;
    return cam;
  }
  MeshRenderer* MakeCube(Vec3 position, Color color, Material* shared = nullptr) {
    GameObject* go = GameObject::Create("Cube");
    go->transform()->SetPosition(position);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = PrimitiveType::Cube;
    if (shared) r->SetSharedMaterial(shared);
    else r->material()->SetColor(color);
    return r;
  }
  Vec2 ScreenOf(Camera* cam, Vec3 world) {
    Vec3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  Color PixelAt(Vec2 p) { return Pixel(static_cast<int>(p.x), static_cast<int>(p.y)); }
};

TEST_F(RenderSceneTest, RedCubeAppearsWhereTheCameraProjectsIt) {
  Camera* cam = MakeCamera();
  MakeCube({2, 1, 0}, {1, 0, 0, 1});
  Step();
  Vec2 at = ScreenOf(cam, {2, 1, 0});
  EXPECT_TRUE(test::Reddish(PixelAt(at)));
  // The same place on the other side of the screen shows the sky.
  Vec2 mirrored = ScreenOf(cam, {-2, 1, 0});
  EXPECT_FALSE(test::Reddish(PixelAt(mirrored)));
  EXPECT_GT(PixelAt(mirrored).b, 0.5f);
}

TEST_F(RenderSceneTest, HiddenThingsDrawNothing) {
  struct Case {
    const char* name;
    void (*hide)(MeshRenderer&);
  };
  const Case cases[] = {
      {"object deactivated", [](MeshRenderer& r) { r.gameObject()->SetActive(false); }},
      {"parent deactivated", [](MeshRenderer& r) {
         GameObject* parent = GameObject::Create("Parent");
         r.transform()->SetParent(parent->transform(), true);
         parent->SetActive(false);
       }},
      {"renderer disabled", [](MeshRenderer& r) { r.SetEnabled(false); }},
      {"layer not in the culling mask", [](MeshRenderer& r) { r.gameObject()->SetLayer(5); }},
      {"behind the camera", [](MeshRenderer& r) { r.transform()->SetPosition({0, 0, -20}); }},
      {"destroyed", [](MeshRenderer& r) { Destroy(r.gameObject()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeWorld();
    AttachRenderer();
    Camera* cam = MakeCamera();
    cam->cullingMask = ~(1 << 5);
    MeshRenderer* cube = MakeCube({0, 0, 0}, {1, 0, 0, 1});
    Step();
    Vec2 centre = ScreenOf(cam, {0, 0, 0});
    ASSERT_TRUE(test::Reddish(PixelAt(centre)));
    c.hide(*cube);
    Step(2);
    EXPECT_FALSE(test::Reddish(PixelAt(centre)));
  }
}

TEST_F(RenderSceneTest, OwnMaterialRecoloursOnlyItsRenderer) {
  Camera* cam = MakeCamera();
  auto shared = Material::Create(ShaderKind::Unlit, {1, 0, 0, 1}, "Shared");
  MeshRenderer* left = MakeCube({-2, 0, 0}, {}, shared.get());
  MeshRenderer* right = MakeCube({2, 0, 0}, {}, shared.get());
  EXPECT_EQ(left->sharedMaterial(), right->sharedMaterial());

  right->material()->SetColor({0, 1, 0, 1});
  Step();
  EXPECT_NE(left->sharedMaterial(), right->sharedMaterial());
  EXPECT_EQ(shared->color(), Color(1, 0, 0, 1));
  EXPECT_TRUE(test::Near(PixelAt(ScreenOf(cam, {-2, 0, 0})), {1, 0, 0, 1}));
  EXPECT_TRUE(test::Near(PixelAt(ScreenOf(cam, {2, 0, 0})), {0, 1, 0, 1}));

  // Assigning a shared material again drops the own copy.
  right->SetSharedMaterial(shared.get());
  Step();
  EXPECT_TRUE(test::Near(PixelAt(ScreenOf(cam, {2, 0, 0})), {1, 0, 0, 1}));
}

TEST_F(RenderSceneTest, NearerOpaqueObjectHidesFartherOne) {
  Camera* cam = MakeCamera();
  auto red = Material::Create(ShaderKind::Unlit, {1, 0, 0, 1});
  auto green = Material::Create(ShaderKind::Unlit, {0, 1, 0, 1});
  // Created far one last so that submission order would put it on top without depth.
  MakeCube({0, 0, 0}, {}, green.get());
  MakeCube({0, 0, 5}, {}, red.get())->transform()->SetLocalScale(Vec3(3));
  Step();
  EXPECT_TRUE(test::Near(PixelAt(ScreenOf(cam, {0, 0, 0})), {0, 1, 0, 1}));
}

TEST_F(RenderSceneTest, TransparentObjectBlendsOverWhatIsBehind) {
  Camera* cam = MakeCamera({0, 0, 0, 1});
  auto blue = Material::Create(ShaderKind::Unlit, {0, 0, 1, 1});
  auto glass = Material::Create(ShaderKind::Transparent, {1, 0, 0, 0.5f});
  MakeCube({0, 0, -2}, {}, glass.get());  // nearer, transparent, created first
  MakeCube({0, 0, 2}, {}, blue.get())->transform()->SetLocalScale(Vec3(4));
  Step();
  Color c = PixelAt(ScreenOf(cam, {0, 0, -2}));
  EXPECT_NEAR(c.r, 0.5f, 0.08f);
  EXPECT_NEAR(c.b, 0.5f, 0.08f);
}

TEST_F(RenderSceneTest, LitFaceTowardsTheSunIsBrighterThanTheFaceAway) {
  Camera* cam = MakeCamera();
  cam->transform()->SetPosition({0, 0, -10});
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetEulerAngles({0, 90, 0});  // travelling along +x: lights faces looking −x
  sun->AddComponent<Light>();
  auto white = Material::Create(ShaderKind::Lit, {0.8f, 0.8f, 0.8f, 1});
  MeshRenderer* cube = MakeCube({0, 0, 0}, {}, white.get());
  cube->transform()->SetEulerAngles({0, 45, 0});  // the camera sees the −x and the +z... faces
  Step();
  // Left half of the cube on screen faces −x (towards the light), right half faces away.
  Color lit = PixelAt(ScreenOf(cam, {-0.3f, 0, -0.3f}));
  Color shaded = PixelAt(ScreenOf(cam, {0.3f, 0, -0.3f}));
  EXPECT_GT(lit.r, shaded.r + 0.1f);
}

TEST_F(RenderSceneTest, RoundShapesShowTheirOutsideAtEverySize) {
  // Small spheres get coarser meshes; each must face the camera with its lit outside (a wrong
  // winding would show the dark inside of the far half).
  Camera* cam = MakeCamera({0, 0, 0, 1});
  GameObject* sun = GameObject::Create("Sun");
  sun->AddComponent<Light>();  // travelling along +z, like the camera looks
  auto grey = Material::Create(ShaderKind::Lit, {0.5f, 0.5f, 0.5f, 1});
  struct Case {
    PrimitiveType shape;
    float scale;  // 10 units away: 3 → ~125 px, 1 → ~40, 0.4 → ~17, 0.15 → ~6
  };
  const Case cases[] = {{PrimitiveType::Sphere, 3}, {PrimitiveType::Sphere, 1}, {PrimitiveType::Sphere, 0.4f},
                        {PrimitiveType::Sphere, 0.15f}, {PrimitiveType::Capsule, 1}, {PrimitiveType::Capsule, 0.3f},
                        {PrimitiveType::Cylinder, 1}, {PrimitiveType::Cylinder, 0.3f}, {PrimitiveType::Cube, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumName(c.shape) + " × " + std::to_string(c.scale));
    MeshRenderer* r = MakeCube({0, 0, 0}, {}, grey.get());
    r->mesh = c.shape;
    r->transform()->SetLocalScale(Vec3(c.scale));
    Step();
    EXPECT_GT(PixelAt(ScreenOf(cam, {0, 0, 0})).r, 0.6f);
    Destroy(r->gameObject());
    Step();
  }
}

TEST_F(RenderSceneTest, SmallMeshesDrawnTogetherShowTheSameFacesAsDrawnAlone) {
  // Many copies of a small mesh go to GL as one mesh placed on the CPU; drawn alone, a cube is
  // one instanced draw placed by the vertex shader. Each cube's faces must look the same both
  // ways: a wrong placement, normal or winding shows the background, the inside or other light.
  Camera* cam = MakeCamera({0, 0, 0, 1});
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetEulerAngles({40, -30, 0});
  sun->AddComponent<Light>();
  auto grey = Material::Create(ShaderKind::Lit, {0.7f, 0.7f, 0.7f, 1});
  std::vector<MeshRenderer*> cubes;
  for (int i = 0; i < 10; ++i) {
    float x = static_cast<float>(i % 5) * 1.3f - 2.6f;
    MeshRenderer* r = MakeCube(i < 5 ? Vec3(x, 1.8f, 0) : Vec3(x, -1.8f, 3), {}, grey.get());
    r->transform()->SetLocalScale(Vec3(0.8f));
    r->transform()->SetEulerAngles({static_cast<float>(i) * 37.0f, static_cast<float>(i) * 53.0f, static_cast<float>(i) * 11.0f});
    cubes.push_back(r);
  }
  Step();
  PixelBuffer together = renderer().ReadFrame();
  ASSERT_EQ(renderer().lastFrame().drawCalls, 1u);
  for (size_t k = 0; k < cubes.size(); ++k) {
    for (size_t j = 0; j < cubes.size(); ++j) cubes[j]->gameObject()->SetActive(j == k);
    Step();
    PixelBuffer alone = renderer().ReadFrame();
    Vec3 centre = cubes[k]->transform()->position();
    for (Vec3 offset : {Vec3(0), Vec3(0.25f, 0.2f, 0), Vec3(-0.2f, -0.25f, 0), Vec3(0.2f, -0.2f, 0)}) {
      Vec2 p = ScreenOf(cam, centre + offset);
      int x = static_cast<int>(p.x), y = together.height - 1 - static_cast<int>(p.y);
      SCOPED_TRACE("cube " + std::to_string(k) + " at " + std::to_string(x) + "," + std::to_string(y));
      Color a = alone.At(x, y);
      EXPECT_GT(a.r + a.g + a.b, 0.3f);  // the cube, not the background
      EXPECT_TRUE(test::Near(together.At(x, y), a, 0.02f));
    }
  }
}

TEST_F(RenderSceneTest, WaitingForTheRasteriserWithinAFrameKeepsItsPixels) {
  // Off-screen a frame waits for the rasteriser between changes of draw state, to bound what the
  // driver holds. Overlapping see-through cubes of two pictures, a new state at each, must blend
  // to the same pixels as a frame drawn without waiting.
  Camera* cam = MakeCamera();
  std::vector<std::unique_ptr<Texture>> pictures;
  std::vector<std::unique_ptr<Material>> materials;
  for (int k = 0; k < 2; ++k) {
    PixelBuffer pixels(4, 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) pixels.Set(x, y, k ? Color(0.9f, 0.3f, 0.1f, 0.8f) : Color(0.1f, 0.4f, 1.0f, (x + y) * 0.12f));
    pictures.push_back(Texture::FromPixels(pixels));
    materials.push_back(Material::Create(ShaderKind::Transparent, Color::White()));
    materials.back()->SetMainTexture(pictures.back().get());
  }
  MakeCube({0, 0, 6}, {0.2f, 0.8f, 0.3f, 1})->transform()->SetLocalScale(Vec3(4));
  for (int i = 0; i < 24; ++i) {
    float x = static_cast<float>(i % 6) * 0.5f - 1.25f, y = static_cast<float>(i / 6) * 0.5f - 0.75f;
    MeshRenderer* r = MakeCube({x, y, static_cast<float>(i) * 0.1f}, {}, materials[i % 2].get());
    r->transform()->SetLocalScale(Vec3(1.2f));
    r->transform()->SetEulerAngles({static_cast<float>(i) * 17.0f, static_cast<float>(i) * 29.0f, 0});
  }
  renderer().settings().stateChangesPerWait = 0;
  Step();
  PixelBuffer unbroken = renderer().ReadFrame();
  ASSERT_GE(renderer().lastFrame().drawCalls, 24u);
  renderer().settings().stateChangesPerWait = 1;
  Step();
  PixelBuffer waited = renderer().ReadFrame();
  EXPECT_TRUE(waited.rgba == unbroken.rgba);
  EXPECT_FALSE(test::Near(PixelAt(ScreenOf(cam, {0, 0, 0})), {0.2f, 0.8f, 0.3f, 1}, 0.1f)) << "the cubes show";
}

TEST_F(RenderSceneTest, CamerasDrawInDepthOrder) {
  Camera* back = MakeCamera({0, 0, 1, 1});
  back->depth = 0;
  MakeCube({0, 0, 0}, {1, 0, 0, 1});
  // A second camera drawn later keeps the colour but clears depth, so its cube lands on top.
  GameObject* top = GameObject::Create("Overlay Camera");
  top->transform()->SetPosition({0, 0, -10});
  Camera* front = top->AddComponent<Camera>();
  front->depth = 1;
  front->cullingMask = 1 << 3;
  MeshRenderer* green = MakeCube({0, 0, 5}, {0, 1, 0, 1});
  green->gameObject()->SetLayer(3);
  back->cullingMask = ~(1 << 3);
  Step();
  Color c = PixelAt(ScreenOf(back, {0, 0, 0}));
  EXPECT_GT(c.g, c.r);
  EXPECT_EQ(renderer().lastFrame().cameras, 2u);
}

TEST_F(RenderSceneTest, ScreenshotWritesThePictureAsPng) {
  MakeCamera({1, 1, 0, 1});
  Step();
  test::TempDir dir;
  std::string file = (dir.path() / "shot.png").string();
  std::string error;
  ASSERT_TRUE(renderer().SaveScreenshot(file, &error)) << error;
  PixelBuffer back;
  ASSERT_TRUE(LoadImageFile(file, &back, &error)) << error;
  EXPECT_EQ(back.width, kWidth);
  EXPECT_EQ(back.height, kHeight);
  // The top row is the sky's top colour (the background), the bottom row paler.
  EXPECT_TRUE(test::Near(back.At(kWidth / 2, 0), {1, 1, 0, 1}, 0.08f));
  EXPECT_GT(back.At(kWidth / 2, kHeight - 1).b, 0.3f);

  EXPECT_FALSE(renderer().SaveScreenshot((dir.path() / "no-such-dir" / "x.png").string(), &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace sr
