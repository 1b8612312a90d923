/* Tabulates a few functions, integrates one numerically, measures the time it
 * took and prints dates: the math, time and memory routines of an ordinary C
 * program, with 64-bit integer arithmetic. */
#include <float.h>
#include <limits.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double integrate(double (*f)(double), double a, double b, int steps) {
  double h = (b - a) / steps, sum = 0.5 * (f(a) + f(b));
  for (int i = 1; i < steps; ++i) sum += f(a + i * h);
  return sum * h;
}

static const double pi = 3.14159265358979323846;

static double bell(double x) { return exp(-x * x / 2.0) / sqrt(2.0 * pi); }

static uint64_t gcd64(uint64_t a, uint64_t b) {
  while (b != 0) {
    uint64_t t = a % b;
    a = b;
    b = t;
  }
  return a;
}

static int64_t mix(int64_t seed, int rounds) {
  for (int i = 0; i < rounds; ++i) {
    seed = seed * 6364136223846793005LL + 1442695040888963407LL;
    seed ^= seed >> 29;
    seed /= (i % 7) + 1;
  }
  return seed;
}

int main(void) {
  clock_t started = clock();
  printf("%8s %12s %12s %12s %12s\n", "x", "sin", "log1p", "atan2", "cbrt");
  for (double x = 0.25; x < 4.0; x += 0.75)
    printf("%8.2f %12.6f %12.6f %12.6f %12.6f\n", x, sin(x), log1p(x), atan2(x, 1.5), cbrt(x));
  double area = integrate(bell, -3.0, 3.0, 2000);
  printf("area %.9f, erf %.9f, gamma(4.5) %.6f\n", area, erf(3.0 / sqrt(2.0)), tgamma(4.5));
  printf("pow %.4e fmod %.4f hypot %.4f floor %.1f ceil %.1f round %.1f\n", pow(1.5, 40.0),
         fmod(100.0, 7.5), hypot(3.0, 4.0), floor(-2.5), ceil(-2.5), round(-2.5));
  double values[64];
  for (int i = 0; i < 64; ++i) values[i] = ldexp((double)(i * 37 % 64), -3) - 4.0;
  double *copy = malloc(sizeof values);
  if (!copy) return 1;
  memcpy(copy, values, sizeof values);
  double lo = DBL_MAX, hi = -DBL_MAX;
  for (int i = 0; i < 64; ++i) {
    lo = fmin(lo, copy[i]);
    hi = fmax(hi, copy[i]);
  }
  printf("range [%g, %g], frexp exponent %d\n", lo, hi, ilogb(hi - lo));
  free(copy);
  uint64_t g = gcd64(UINT64_C(12345678901234567890) / 3, UINT64_C(9876543210123));
  int64_t m = mix((int64_t)time(NULL) & 0xffff, 100);
  printf("gcd %llu mixed %lld limit %lld\n", (unsigned long long)g, (long long)(m % 1000), LLONG_MAX / 977);
  struct tm when;
  memset(&when, 0, sizeof when);
  when.tm_year = 2024 - 1900;
  when.tm_mon = 1;
  when.tm_mday = 29;
  when.tm_hour = 12;
  time_t stamp = mktime(&when);
  char text[64];
  strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S (%A)", &when);
  printf("%s is %.0f s after the epoch\n", text, difftime(stamp, 0));
  time_t now = time(NULL);
  struct tm *utc = gmtime(&now);
  if (utc) {
    strftime(text, sizeof text, "%d %b %Y", utc);
    printf("today %s, %.0f days later\n", text, difftime(now, stamp) / 86400.0);
  }
  printf("work took %ld clock ticks\n", (long)(clock() - started));
  return 0;
}
