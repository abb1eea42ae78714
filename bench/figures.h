// What the benchmark programs measure, kept run by run: the human output shows each figure's
// median with its min and max, and --tsv prints every sample as it is taken, one
// "figure<TAB>subject<TAB>value" line each, for bench/run to collect.
#pragma once
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct Series {
  std::vector<double> values;

  bool empty() const { return values.empty(); }
  double Median() const {
    if (values.empty()) return 0;
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  double Min() const { return values.empty() ? 0 : *std::min_element(values.begin(), values.end()); }
  double Max() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
};

class Figures {
 public:
  explicit Figures(bool tsv) : tsv_(tsv) {}

  bool tsv() const { return tsv_; }

  void Add(const std::string& figure, const std::string& subject, double value) {
    samples_[{figure, subject}].values.push_back(value);
    if (tsv_) {
      std::printf("%s\t%s\t%.6g\n", figure.c_str(), subject.c_str(), value);
      std::fflush(stdout);  // bench/run shows progress; a child forked later must not repeat it
    }
  }

  const Series& Get(const std::string& figure, const std::string& subject) const {
    static const Series kNone;
    auto it = samples_.find({figure, subject});
    return it == samples_.end() ? kNone : it->second;
  }

  // "median (min-max)" with the given printf format for one number.
  std::string Spread(const std::string& figure, const std::string& subject, const char* format) const {
    const Series& s = Get(figure, subject);
    if (s.empty()) return "-";
    auto text = [&](double v) {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, format, v);
      return std::string(buffer);
    };
    if (s.values.size() == 1) return text(s.Median());
    return text(s.Median()) + " (" + text(s.Min()) + "-" + text(s.Max()) + ")";
  }

 private:
  bool tsv_;
  std::map<std::pair<std::string, std::string>, Series> samples_;
};

}  // namespace bench
