/*
 * Keeps the paint colours and gradient keys as text values in a QSettings store, opening a new
 * store for each call so no state is held between calls. Load fills both fields and then rebuilds
 * the colour ramp; each save writes its one value.
 */
#include "ui/tool_settings.h"

#include <QSettings>
#include <memory>

#include "colour/colour_text.h"
#include "colour/ramp.h"

namespace kyr::ui {
namespace {

constexpr const char* kPaintKey = "colours/paint";
constexpr const char* kGradientKey = "colours/gradient";

// Empty: the per-user store of organisation "KYR", application "kyr"; otherwise an INI file at
// that path, written out when the returned store is destroyed.
std::unique_ptr<QSettings> Open(const QString& file) {
  if (file.isEmpty()) return std::make_unique<QSettings>(QStringLiteral("KYR"), QStringLiteral("kyr"));
  return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

}  // namespace

void ToolSettings::Load(object_lib& objects) const {
  const auto settings = Open(file_);
  ParsePaintColours(settings->value(kPaintKey).toString().toStdString(), objects.paint_colours);
  ParseGradientKeys(settings->value(kGradientKey).toString().toStdString(), objects.gradient_keys);
  BuildColourRamp(objects);
}

void ToolSettings::SavePaintColours(const object_lib& objects) const {
  Open(file_)->setValue(kPaintKey, QString::fromStdString(PaintColoursText(objects.paint_colours)));
}

void ToolSettings::SaveGradientKeys(const object_lib& objects) const {
  Open(file_)->setValue(kGradientKey, QString::fromStdString(GradientKeysText(objects.gradient_keys)));
}

}  // namespace kyr::ui
