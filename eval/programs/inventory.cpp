// Keeps a small inventory of items read from text records: classes with
// virtual functions, smart pointers, exceptions thrown and caught, string
// conversions and formatted streams of an ordinary C++ program.
#include <algorithm>
#include <chrono>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class Item {
 public:
  Item(std::string name, int quantity, double price) : name_(std::move(name)), quantity_(quantity), price_(price) {}
  virtual ~Item() = default;
  virtual std::string kind() const = 0;
  virtual double value() const { return quantity_ * price_; }
  const std::string& name() const { return name_; }
  int quantity() const { return quantity_; }
  void take(int n) {
    if (n > quantity_) throw std::out_of_range("not enough " + name_ + ": " + std::to_string(quantity_) + " left");
    quantity_ -= n;
  }

 private:
  std::string name_;
  int quantity_;
  double price_;
};

class Part : public Item {
 public:
  using Item::Item;
  std::string kind() const override { return "part"; }
};

class Tool : public Item {
 public:
  Tool(std::string name, int quantity, double price, int years) : Item(std::move(name), quantity, price), years_(years) {}
  std::string kind() const override { return "tool"; }
  double value() const override { return Item::value() * std::max(0.2, 1.0 - 0.1 * years_); }

 private:
  int years_;
};

class BadRecord : public std::runtime_error {
 public:
  BadRecord(const std::string& record, const std::string& why)
      : std::runtime_error("bad record \"" + record + "\": " + why) {}
};

std::unique_ptr<Item> parse(const std::string& record) {
  std::istringstream in(record);
  std::string kind, name, quantity, price;
  if (!(in >> kind >> name >> quantity >> price)) throw BadRecord(record, "too few fields");
  try {
    const int q = std::stoi(quantity);
    const double p = std::stod(price);
    if (kind == "part") return std::make_unique<Part>(name, q, p);
    if (kind == "tool") {
      int years = 0;
      in >> years;
      return std::make_unique<Tool>(name, q, p, years);
    }
  } catch (const std::invalid_argument&) {
    throw BadRecord(record, "not a number");
  }
  throw BadRecord(record, "unknown kind " + kind);
}

}  // namespace

int main() {
  const auto started = std::chrono::steady_clock::now();
  const std::vector<std::string> records = {
      "part bolt 500 0.12",  "part nut 800 0.05",   "tool hammer 3 19.5 4", "part washer x 0.01",
      "tool saw 2 34.0 1",   "gadget widget 1 1.0", "part gear 40 2.75",    "tool",
  };
  std::vector<std::shared_ptr<Item>> items;
  std::map<std::string, std::shared_ptr<Item>> by_name;
  for (const auto& r : records) {
    try {
      std::shared_ptr<Item> item = parse(r);
      by_name[item->name()] = item;
      items.push_back(std::move(item));
    } catch (const BadRecord& e) {
      std::cerr << e.what() << '\n';
    }
  }
  std::sort(items.begin(), items.end(),
            [](const std::shared_ptr<Item>& a, const std::shared_ptr<Item>& b) { return a->value() > b->value(); });
  std::function<void(const Item&)> print = [](const Item& i) {
    std::cout << std::setw(8) << i.name() << std::setw(6) << i.kind() << std::setw(6) << i.quantity()
              << std::setw(10) << std::fixed << std::setprecision(2) << i.value() << '\n';
  };
  for (const auto& i : items) print(*i);
  for (const auto& [name, n] : std::vector<std::pair<std::string, int>>{{"bolt", 120}, {"saw", 5}, {"drill", 1}}) {
    try {
      auto found = by_name.find(name);
      if (found == by_name.end()) throw std::invalid_argument("no item " + name);
      found->second->take(n);
      std::cout << "took " << n << ' ' << name << '\n';
    } catch (const std::logic_error& e) {
      std::cout << "refused: " << e.what() << '\n';
    }
  }
  double total = 0;
  for (const auto& i : items) total += i->value();
  const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  std::cout << items.size() << " items worth " << total << " (" << elapsed.count() << " us)\n";
  return 0;
}
