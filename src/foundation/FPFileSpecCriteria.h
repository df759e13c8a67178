#pragma once

// A test of a file found by the file search. It is given the file's name
// without folder; while it is asked, the current folder is the file's folder,
// so it may open the file by that name (ResolveInCurrentDirectory).
class FPFileSpecCriteria {
 public:
  virtual ~FPFileSpecCriteria();
  virtual bool Matches(const char* fileName) = 0;
};
