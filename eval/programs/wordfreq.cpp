// Counts the words of a text, ranks them and prints a report: the strings,
// containers, algorithms and streams of an ordinary C++ program.
#include <algorithm>
#include <cctype>
#include <deque>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <list>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

const char* const kText =
    "It was the best of times, it was the worst of times, it was the age of wisdom,\n"
    "it was the age of foolishness, it was the epoch of belief, it was the epoch of\n"
    "incredulity, it was the season of Light, it was the season of Darkness, it was\n"
    "the spring of hope, it was the winter of despair, we had everything before us,\n"
    "we had nothing before us, we were all going direct to Heaven, we were all going\n"
    "direct the other way.\n";

std::vector<std::string> split_words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (std::isalpha(static_cast<unsigned char>(c))) {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

struct Rank {
  std::string word;
  int count;
};

}  // namespace

int main(int argc, char** argv) {
  std::string text = kText;
  if (argc > 1) {
    std::ifstream in(argv[1]);
    if (!in) {
      std::cerr << "cannot open " << argv[1] << '\n';
      return 1;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::vector<std::string> words = split_words(text);
  std::unordered_map<std::string, int> counts;
  for (const auto& w : words) ++counts[w];
  std::vector<Rank> ranks;
  ranks.reserve(counts.size());
  for (const auto& [word, count] : counts) ranks.push_back({word, count});
  std::stable_sort(ranks.begin(), ranks.end(), [](const Rank& a, const Rank& b) {
    return a.count != b.count ? a.count > b.count : a.word < b.word;
  });
  std::map<std::size_t, std::set<std::string>> by_length;
  for (const auto& w : words) by_length[w.size()].insert(w);
  std::deque<std::string> recent;
  for (const auto& w : words) {
    recent.push_back(w);
    if (recent.size() > 5) recent.pop_front();
  }
  std::list<int> lengths;
  std::transform(words.begin(), words.end(), std::back_inserter(lengths),
                 [](const std::string& w) { return static_cast<int>(w.size()); });
  lengths.sort();
  lengths.unique();
  const int total_letters = std::accumulate(words.begin(), words.end(), 0,
                                            [](int n, const std::string& w) { return n + static_cast<int>(w.size()); });

  std::ostringstream report;
  report << std::left << std::setw(12) << "word" << std::right << std::setw(6) << "count" << '\n';
  for (std::size_t i = 0; i < ranks.size() && i < 10; ++i)
    report << std::left << std::setw(12) << ranks[i].word << std::right << std::setw(6) << ranks[i].count << '\n';
  report << words.size() << " words, " << counts.size() << " distinct, " << std::fixed << std::setprecision(2)
         << static_cast<double>(total_letters) / static_cast<double>(words.size()) << " letters each\n";
  report << "longest: ";
  const auto& longest = by_length.rbegin()->second;
  std::copy(longest.begin(), longest.end(), std::ostream_iterator<std::string>(report, " "));
  report << "\nlast five:";
  for (const auto& w : recent) report << ' ' << w;
  report << "\ndistinct lengths:";
  for (int n : lengths) report << ' ' << n;
  const auto it = std::lower_bound(ranks.begin(), ranks.end(), 2,
                                   [](const Rank& r, int n) { return r.count > n; });
  report << "\nwords seen more than twice: " << std::distance(ranks.begin(), it) << '\n';

  std::istringstream lines(report.str());
  std::string line;
  int numbered = 0;
  while (std::getline(lines, line)) std::cout << std::setw(3) << ++numbered << "  " << line << '\n';
  std::string upper = ranks.empty() ? std::string() : ranks.front().word;
  std::reverse(upper.begin(), upper.end());
  std::cout << "most common, reversed: " << upper << std::endl;
  return 0;
}
