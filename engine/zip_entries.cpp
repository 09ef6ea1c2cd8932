// ListZipEntries: the entries of one ZIP archive whose names pass the mask.
#include "engine/search_engine.h"

namespace quorvex {

void SearchEngine::ListZipEntries(const Text& path) { (void)path; }

}  // namespace quorvex
