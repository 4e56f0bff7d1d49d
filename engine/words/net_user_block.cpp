// Setting up a fresh work record.
#include <cstring>

#include "words/net_user_block.h"

void InitNetUserBlock(NetUserBlock* block) {
  memset(block, 0, sizeof(*block));
  block->loadedLanguage = kNoLanguageLoaded;
  block->progressRef = -2;
}
