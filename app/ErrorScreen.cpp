#include "ErrorScreen.h"

#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"

namespace sr {
namespace {

constexpr const char* kTitle = "The game cannot go on";
constexpr const char* kHint = "Close the window to quit.";

// A label stretched over the rectangle between `bottom` and `top` (fractions of the screen's
// height), inset by `margin` reference units on each side.
Text* AddLabel(Transform* parent, const char* name, float bottom, float top, float margin) {
  GameObject* go = GameObject::Create(name, parent);
  auto* rect = go->AddComponent<RectTransform>();
  rect->SetAnchorMin({0, bottom});
  rect->SetAnchorMax({1, top});
  rect->SetOffsetMin({margin, 0});
  rect->SetOffsetMax({-margin, 0});
  auto* label = go->AddComponent<Text>();
  label->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
  label->SetRaycastTarget(false);
  return label;
}

}  // namespace

GameObject* BuildErrorScreen(const std::string& message) {
  GameObject* root = GameObject::Create("ErrorScreen");
  root->AddComponent<Canvas>();
  GameObject* background = GameObject::Create("Background", root->transform());
  background->AddComponent<RectTransform>()->StretchToParent();
  background->AddComponent<Image>()->SetColor(Color(0.12f, 0.1f, 0.14f, 1));

  Text* title = AddLabel(root->transform(), "Title", 0.82f, 0.92f, 60);
  title->SetText(kTitle);
  title->SetFontSize(64);
  title->SetColor(Color(1, 0.55f, 0.45f, 1));

  // Messages name files and JSON paths and can be long: the label shrinks them to fit.
  Text* body = AddLabel(root->transform(), "Message", 0.2f, 0.8f, 60);
  body->SetText(message);
  body->SetAlignment(TextAnchor::UpperLeft);
  body->SetResizeTextForBestFit(true);
  body->SetResizeTextMinSize(20);
  body->SetResizeTextMaxSize(40);
  body->SetColor(Color(0.95f, 0.95f, 0.95f, 1));

  Text* hint = AddLabel(root->transform(), "Hint", 0.06f, 0.14f, 60);
  hint->SetText(kHint);
  hint->SetFontSize(36);
  hint->SetColor(Color(0.7f, 0.7f, 0.75f, 1));
  return root;
}

}  // namespace sr
