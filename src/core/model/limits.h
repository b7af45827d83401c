#pragma once
// The fixed sizes of the Project. Every table, work buffer and file reader is sized by these.

namespace kyr {

constexpr int kMaxTextures = 256;
constexpr int kMaxObjects = 256;
constexpr int kMaxFrames = 256;
constexpr int kMaxFaces = 4500;      // SelectionFlags, cull list and draw list
constexpr int kMaxVertices = 2250;   // the projection buffer holds two triples per vertex
constexpr int kMaxTextureSize = 256; // texture width and height, pixels

// Each object's animation rate ("Animated"), frames per second; "-" and "+" step it by one.
constexpr int kMinAnimationRate = 1;
constexpr int kMaxAnimationRate = 30;
constexpr int kDefaultAnimationRate = 10;

constexpr int kObjectViewSize = 400;   // the classic object view picture is 400 by 400
constexpr int kMinViewSize = 1;        // the object view's picture: 1 … 8192 pixels each way
constexpr int kMaxViewSize = 8192;
constexpr int kMaterialViewSize = 256; // the material view plane is 256 by 256
constexpr int kFrameBufferPitch = kObjectViewSize * 3;                  // the classic picture's
constexpr int kFrameBufferBytes = kFrameBufferPitch * kObjectViewSize;  // 480 000
constexpr int kPatternBytes = 256 * 256 * 3;                            // 196 608
constexpr int kDepthBuckets = 4000;

constexpr int kObjectNameFieldChars = 19;   // project file: object and texture names
constexpr int kProjectNameFieldChars = 20;  // project file: project name

}  // namespace kyr
