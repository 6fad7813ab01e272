/*
 * Chains a StagedFile's open, write and commit; the first failure skips the rest.
 */
#include "effectfile/ReplaceFile.h"

#include "effectfile/StagedFile.h"

bool ReplaceFile(const std::string& path, std::string_view contents, std::string* error) {
  StagedFile file;
  return file.Open(path, error) && file.Write(contents, error) && file.Commit(error);
}
