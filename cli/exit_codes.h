#pragma once

namespace tv::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitPort = 3;
inline constexpr int kExitNoReply = 4;
inline constexpr int kExitPublish = 5;  // serve: the outbox or the CSV folder cannot be used
inline constexpr int kExitFile = 6;     // a settings file or report cannot be read or written
// compare: the settings differ; restore: not every write was confirmed.
inline constexpr int kExitDiffers = 1;

}  // namespace tv::cli
