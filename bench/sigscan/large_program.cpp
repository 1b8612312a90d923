// The program of sigscan's benchmark: it uses streams, locales, regular
// expressions, containers, random numbers and conversions, and is linked with
// whole libraries so that its image holds over 2 MB of library code.
#include <iostream>
#include <fstream>
#include <sstream>
#include <regex>
#include <locale>
#include <iomanip>
#include <map>
#include <unordered_map>
#include <set>
#include <vector>
#include <string>
#include <algorithm>
#include <random>
#include <chrono>



#include <complex>
#include <valarray>
#include <codecvt>
#include <stdexcept>
int main(int argc, char** argv) {
  std::locale loc("");
  std::wstringstream ws; ws.imbue(loc); ws << std::put_money(12345L) << std::put_time(static_cast<const std::tm*>(nullptr), L"%c");
  std::regex re("([a-z]+)\\d*", std::regex::icase); std::smatch m; std::string s(argv[0]);
  std::regex_search(s, m, re);
  std::wregex wre(L"[0-9]+"); std::wstring w = L"abc123"; std::wsmatch wm; std::regex_search(w, wm, wre);
  std::map<std::string, int> counts; std::unordered_map<int, std::string> names; std::set<double> ds;
  // Seeding with argc makes the random draws, and so the map keys and set values below, depend on
  // how many arguments the program gets.
  std::mt19937_64 rng(argc); std::normal_distribution<double> nd;
  for (int i = 0; i < 100; ++i) { counts[std::to_string(rng())]++; names[i] = std::to_string(nd(rng)); ds.insert(nd(rng)); }
  // counts holds at most 100 keys, written in hex at width 10; ds always has at least one value
  // after the loop, so *ds.begin(), its smallest, is defined.
  std::ostringstream os; os << std::hex << std::setw(10) << counts.size() << std::fixed << std::setprecision(3) << *ds.begin();
  // The stream parses as a = 12, b = 3.5, c = "abc".
  std::istringstream is("12 3.5 abc"); int a; double b; std::string c; is >> a >> b >> c;
  // (1+2i)^3 works out to -11-2i.
  std::complex<double> z(1, 2); os << std::exp(z) << std::pow(z, 3);
  // Ten elements of 3.0, so the sum written is 30.
  std::valarray<double> va(3.0, 10); os << va.sum();
  std::wstring_convert<std::codecvt_utf8<wchar_t>> conv; os << conv.to_bytes(w);


  // Writes the regex match counts and the parsed values to out.txt in the current directory.
  std::ofstream f("out.txt"); f << os.str() << m.size() << wm.size() << a << b << c;
  std::wcout << ws.str() << std::endl; std::cerr << os.str() << std::endl;
  try { throw std::runtime_error("x"); } catch (const std::exception& e) { std::cout << e.what() << std::endl; }
  return 0;
}
