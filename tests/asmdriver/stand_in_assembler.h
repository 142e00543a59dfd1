// A stand-in for gpasm: a small shell script in a scratch folder whose n-th run prints
// n.out, writes n.lst as the listing of its -o name, exits with n.status (0 if absent)
// and records its arguments, one a line, in n.args and the file it assembled in n.src.
#pragma once

#include <optional>
#include <string>

namespace vorn::testing {

class StandInAssembler {
 public:
  explicit StandInAssembler(const std::string& label);

  const std::string& folder() const { return folder_; }
  const std::string& program() const { return program_; }

  // What run n (from 1) does; without a listing of its own it writes the default one.
  void onRun(int n, const std::string& output, const std::optional<std::string>& listing,
             int status = 0);
  // What every run without its own listing writes.
  void defaultListing(const std::string& listing);

  int runs() const;                          // how many times it was started
  std::string arguments(int n) const;        // the arguments of run n, one a line
  std::string assembled(int n) const;        // the file run n was given

 private:
  std::string folder_;
  std::string program_;
};

// A listing holding only the memory line of gpasm 1.4.0.
std::string listingUsingBytes(int bytes);

}  // namespace vorn::testing
