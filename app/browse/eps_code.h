// Encapsulated PostScript sent as itself to a PostScript printer: the code's
// bounding box, and the lines that wrap the code so that its box lands on
// the picture's fitted frame, clipped to the visible part of the frame. The
// coordinates before the wrapper are the port's: points from its top left,
// growing down.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tabulo::browse {

struct EpsBox {
  long llx = 0, lly = 0, urx = 0, ury = 0;
};

// The numbers after "%%BoundingBox:"; none without the comment, or when the
// fourth number runs to the end of the code.
std::optional<EpsBox> ParseBoundingBox(const std::string& code);

struct EpsPlacement {
  int fittedTop, fittedLeft, fittedBottom, fittedRight;  // the picture fitted into its frame
  int frameTop, frameLeft, frameBottom, frameRight;      // the frame
  int clipTop, clipLeft, clipBottom, clipRight;          // the bounds of the current clip
  int portTop = 0, portLeft = 0;
};

// The texts sent for one frame, in order: the saved state and flip, the
// translation, the clip path, "newpath", the scale when the sizes differ,
// then the code (as pieces of at most 1,791 bytes), then the restore. Empty
// without a bounding box.
std::vector<std::string> EpsWrapper(const std::string& code, const EpsPlacement& place);

// The code cut into the pieces one send carries: 255-byte steps gathered
// until the buffer holds more than 1,536 bytes.
std::vector<std::string> EpsPieces(const std::string& code);

}  // namespace tabulo::browse
