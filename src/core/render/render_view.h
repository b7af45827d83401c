#pragma once
// The object view's render: the current frame of the current object, rotated and projected by the
// view controls, culled and sorted (draw_list.h), drawn face by face into the FrameBuffer, with
// the gradient bar, then copied to the object view's plane, with the planar frame on the plane
// only, and presented.
//
// The picture is view.width × view.height pixels (view_scale.h); 400 by 400 with zoom 1 is the
// classic picture, bit for bit. The FrameBuffer and the plane have the picture's size: the view
// sizes them with ResizeViewBuffers when its size changes, and a render never allocates them. A
// render whose view size is not the FrameBuffer's draws nothing and changes nothing (see
// RenderObjectView).
//
// What faces draw when their data is missing (a render never reads outside a block):
//  - a textured face whose slot is outside 0 … 255, empty, without pixels or with sizes outside
//    1 … 256 is drawn as a flat face in its corner-0 colour (its transparency and environment
//    flags still apply);
//  - a transparent textured face whose slot has no mask is drawn opaque;
//  - an environment-mapped face whose environment slot has no usable pixels is drawn without
//    environment mapping;
//  - a face with a corner index outside the object's vertices is not drawn (BuildDrawList leaves
//    it out), and a frame without vertex data draws the background only.
// Textures are read with their own rows (3 × width bytes, masks width bytes), and texel
// coordinates wrap by the non-negative remainder (u mod width, v mod height), so a texture of any
// size repeats whole across a face and is never read outside its data; a 256-texel-wide texture
// is addressed exactly as rows of 768 bytes.

#include "model/project_model.h"
#include "render/rasterizer.h"
#include "render/view_controls.h"

namespace kyr {

// Colour bytes (FrameBuffer order) of the outline of a selected face, and of the planar frame.
constexpr uint8_t kOutlineColour[3] = {200, 0, 2};
constexpr uint8_t kPlanarFrameColour[3] = {0, 255, 0};
// The gradient bar: ramp entry i at columns 200 … 202 of row 72 + i of the classic picture,
// scaled with the picture (not with the zoom) about its centre in others.
constexpr int kGradientBarColumn = 200;
constexpr int kGradientBarWidth = 3;
constexpr int kGradientBarRow = 72;

// How many cores a render uses. kAutoCores lets the render choose: one thread for an object of
// fewer than kBandedDrawMinimum faces (for DrawFlatView and DrawMappedView: a draw list shorter
// than that) in a picture of fewer than kBandedPixelMinimum pixels, where handing out the work
// would cost more than it saves, or on a machine with one core; every core otherwise. 1 is the
// single-threaded reference. n ≥ 2 splits the picture's rows into n bands (at most 8) drawn on up
// to n threads of a pool started once; each band draws every draw-list entry cut to its rows in
// list order. In a whole render each band's thread also rotates, projects and culls the frame and
// sorts the draw list itself, the first band into the projection buffer and the model's lists, the
// others into copies of their own, and finishes its rows (the gradient bar's part, the copy to the
// plane). Every choice gives the same picture, and leaves the same projection buffer, lists and
// depth buckets, bit for bit.
constexpr int kAutoCores = 0;
constexpr int kBandedDrawMinimum = 256;
constexpr int kBandedPixelMinimum = 512 * 512;

// The texels of texture slot `slot` for the rasterizer, or a source with null pixels when the slot
// cannot be drawn from (see above). The mask is set only for a kind-2 slot with a whole mask.
TexelSource TextureTexels(const mapping_lib& maps, int slot);

// The shades of n vertices for FLAT drawing, from their rotated normals: 255 − |(nx, ny)|, x and y
// read as signed bytes (their low bytes), the length truncated. |(nx, ny)| ≤ 181, so shades run
// 74 … 255: facing the viewer 255, seen edge-on about 128. A face takes the shade of its corner-0
// vertex.
void VertexShades(const Vec16* normals, int n, uint8_t* shades);

// The FrameBuffer as a rasterizer target (objects.frame_width × frame_height).
PixelTarget FrameBufferTarget(object_lib& objects);

// Gives the object view's buffers a picture of width × height pixels (kMinViewSize …
// kMaxViewSize each way): the FrameBuffer (objects.frame_buffer, frame_width, frame_height),
// black, and the object view surface's plane when the surface was created (ResizeDisplayPlane).
// The view calls it when its size changes; buffers of that size already are kept as they are
// (nothing is allocated). False, changing nothing, for a size out of range or a surface that
// cannot take a new plane (locked).
bool ResizeViewBuffers(object_lib& objects, int width, int height);

// Whether a render with `view` can draw: the FrameBuffer is allocated and is view.width ×
// view.height.
bool ViewFitsBuffers(const object_lib& objects, const ViewControls& view);

// Steps 1 to 3 of a render: RotateFrame, the projection the view asks for, BuildDrawList.
// Nothing is drawn; face picking runs this before its own fills. Returns the draw-list count.
int BuildViewDrawList(object_lib& objects, const ViewControls& view);

// Clear the FrameBuffer to black and draw the draw list into it, back to front. Flat: every face
// grey with shade 255 − |(nx, ny)| of its corner-0 vertex normal (low bytes, signed). Mapped: each
// face with its own shading kind, colours, texture, transparency and environment. With
// view.selected_only only faces whose selection flag is 1 are drawn; otherwise every face is drawn
// and a selected one is outlined right after it, so nearer faces cover its outline. The view aids
// (view_aids.h) come with them when the view asks for them; in the perspective view with
// view.perspective_correct, textures are interpolated perspective-correctly (rasterizer.h). Do
// nothing when the view's size is not the FrameBuffer's.
void DrawFlatView(object_lib& objects, const ViewControls& view, int cores = kAutoCores);
void DrawMappedView(const mapping_lib& maps, object_lib& objects, const ViewControls& view,
                    int cores = kAutoCores);

// The colour ramp as a bar three pixels wide (in the classic picture) into the FrameBuffer, red,
// green, blue turned into blue, green, red.
void DrawGradientBar(object_lib& objects);

// The planar frame of the current texture (w by h) on the object view plane: a green rectangle
// from (200 − w/2, 200 − h/2) to (200 + w/2, 200 + h/2), each line without its far end; in
// another picture the same corners scaled as the last projection scaled the faces (view_scale.h,
// floored), where planar mapping lays the texture.
void DrawPlanarFrame(const mapping_lib& maps, object_lib& objects);

// Steps 1 to 5: the complete picture in the FrameBuffer, without touching the object view
// surface. Does nothing and returns false when the work buffers were never allocated
// (InitialiseProject) or are not of the view's size (ViewFitsBuffers).
bool RenderFrameBuffer(const mapping_lib& maps, object_lib& objects, const ViewControls& view,
                       int cores = kAutoCores);

// The whole render: RenderFrameBuffer, CopyFrameBufferToSurface, the planar frame while
// view.planar_frame, PresentObjectView. A surface without a plane or window only skips the steps
// that need them; a plane of another size than the picture is left as it was. Allocates nothing
// (the first banded render starts the pool's threads and makes the bands' work areas, which are
// kept). When the view's size is not the FrameBuffer's (a view resized without
// ResizeViewBuffers), returns false having done nothing at all: the FrameBuffer, the plane, the
// projection buffer and the lists keep what the last render left, and nothing is presented.
bool RenderObjectView(mapping_lib& maps, object_lib& objects, const ViewControls& view,
                      int cores = kAutoCores);

}  // namespace kyr
