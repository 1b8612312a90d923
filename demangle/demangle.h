/* The demangler's C interface: one call that turns a linker name of the
 * Microsoft, Borland, Watcom or old GNU-style C++ mangling into a readable
 * declaration, or tells which of these schemes a name follows.
 *
 * dravik exports `demangle` (it never calls it itself); the same code is the
 * static library zav_demangle for programs that link it. */
#ifndef ZAV_DEMANGLE_DEMANGLE_H
#define ZAV_DEMANGLE_DEMANGLE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Flags word: a set bit asks for its effect; all bits clear give the fullest
 * output. Bits 23 to 27 and 31 have no meaning. */
#define DMF_NO_MODEL 0x1u              /* never print memory-model words ("near", "far", ...) */
#define DMF_DEFAULT_MODEL 0x6u         /* default model, whose word is left out: */
#define DMF_DEFAULT_MODEL_NEAR 0x0u    /*   near */
#define DMF_DEFAULT_MODEL_FAR 0x2u     /*   far */
#define DMF_DEFAULT_MODEL_HUGE 0x4u    /*   huge */
#define DMF_DEFAULT_MODEL_NONE 0x6u    /*   none: every model word is printed */
#define DMF_NAME_ONLY 0x8u             /* only the qualified name; input left after it is accepted */
#define DMF_NO_UNDERSCORES 0x10u       /* "cdecl " for "__cdecl ", "based(" for "__based(" */
#define DMF_NO_TYPE_CONVENTIONS 0x20u  /* no conventions or "__based" inside types, nor for the symbol */
#define DMF_NO_RETURN_TYPE 0x40u       /* no return types */
#define DMF_NO_BASED 0x80u             /* no "__based(...)" part for the symbol itself */
#define DMF_NO_CONVENTION 0x100u       /* no calling convention for the symbol itself */
#define DMF_NO_POSTFIX_CV 0x200u       /* no const/volatile of member functions */
#define DMF_NO_ACCESS 0x400u           /* no "public: ", "protected: ", "private: " */
#define DMF_NO_THROW 0x800u            /* no exception specifications */
#define DMF_NO_STATIC_VIRTUAL 0x1000u  /* no "static " and "virtual " */
#define DMF_NO_TYPE_KEYWORDS 0x2000u   /* no "class", "struct", "union", "enum " before type names */
#define DMF_NO_CV 0x4000u              /* no const/volatile anywhere */
#define DMF_NO_CLOSURE 0x8000u         /* no "__closure " (Borland) */
#define DMF_SHORT_SIGNED 0x10000u      /* "s" instead of "signed " */
#define DMF_SHORT_UNSIGNED 0x20000u    /* "u" instead of "unsigned " before char, short, int, long, long long */
#define DMF_COMMA_BLANK 0x40000u       /* ", " instead of "," between list items */
#define DMF_STRIP_NUMBER_SUFFIX 0x80000u /* ignore a trailing "_N" or "_NN" */
#define DMF_SKIP_J 0x100000u           /* skip a leading "j_" */
#define DMF_KEEP_J 0x200000u           /* skip a leading "j_" and put it back in front of the output */
#define DMF_NO_DLLIMPORT 0x400000u     /* no "__declspec(dllimport) " for names that began "__imp_" */
#define DM_SCHEME_MASK 0x70000000u     /* requested scheme: 0 any, else a DM_SCHEME_* value */

/* Scheme values: bits 28-30 of a successful result, and the values a caller
 * may request in DM_SCHEME_MASK of the flags. */
#define DM_SCHEME_MS 0x10000000u       /* begin with "?"; also "_name@N" */
#define DM_SCHEME_BORLAND 0x20000000u  /* begin with "@" */
#define DM_SCHEME_WATCOM 0x30000000u   /* begin with "W?" or "T?" */
#define DM_SCHEME_GNU 0x60000000u      /* other names that pass the GNU-style test */
#define DM_SCHEME_GNU_ALT 0x70000000u  /* the GNU-style scheme's second variant, only when requested */

/* Error results (negative). */
#define DM_ERR_INTERNAL (-1)      /* internal failure (arena exhausted, a broken piece of text) */
#define DM_ERR_ARGS (-2)          /* name is null, or outsize is 1 */
#define DM_ERR_INVALID (-3)       /* the name does not follow its scheme, or decodes to nothing */
#define DM_ERR_TOO_SMALL (-4)     /* the text does not fit into outsize - 1 characters */
#define DM_ERR_TRAILING (-5)      /* characters are left after the decoded name */
#define DM_ERR_NOT_MANGLED (-6)   /* no scheme recognises the name */
#define DM_ERR_WRONG_SCHEME (-7)  /* the name's scheme differs from the requested one */

/* Information bits of a successful result, set by the scheme decoders. */
#define DMI_CONVENTION 0xFu       /* calling convention of the symbol (DMI_CONV_*) */
#define DMI_SAVEREGS 0x10u        /* the convention carries "__saveregs " */
#define DMI_ACCESS 0xE0u          /* access (DMI_ACCESS_*), shifted by DMI_ACCESS_SHIFT */
#define DMI_ARGCOUNT 0xFF00u      /* number of arguments, capped at 255, shifted by DMI_ARGCOUNT_SHIFT */
#define DMI_VARARGS 0x10000u      /* the argument list ends in "..." */
#define DMI_STATIC 0x20000u       /* static member */
#define DMI_VIRTUAL 0x40000u      /* virtual member function */
#define DMI_SPECIAL 0x80000u      /* compiler-generated special name */
#define DMI_NAME_KIND 0x700000u   /* kind of name (DMI_KIND_*), shifted by DMI_NAME_KIND_SHIFT */
#define DMI_INCOMPLETE 0x800000u  /* the decoder stopped early and marked its text "`...'" */
#define DMI_THUNK 0x1000000u      /* thunk */
#define DMI_MARK_25 0x2000000u    /* scheme-specific mark */
#define DMI_MARK_26 0x4000000u    /* scheme-specific mark */
#define DMI_MARK_27 0x8000000u    /* scheme-specific mark */

#define DMI_ACCESS_SHIFT 5
#define DMI_ARGCOUNT_SHIFT 8
#define DMI_NAME_KIND_SHIFT 20

/* Values of DMI_CONVENTION: the keyword that stands for the convention. */
#define DMI_CONV_NONE 0           /* data: no convention */
#define DMI_CONV_GIVEN_NONE 1     /* a function whose convention is given as none */
#define DMI_CONV_CDECL 2
#define DMI_CONV_PASCAL 3
#define DMI_CONV_STDCALL 4
#define DMI_CONV_FASTCALL 5
#define DMI_CONV_THISCALL 6
#define DMI_CONV_SYSCALL 8
#define DMI_CONV_INTERRUPT 9
#define DMI_CONV_MSFASTCALL 10

/* Values of DMI_ACCESS (after shifting). */
#define DMI_ACCESS_PUBLIC 1
#define DMI_ACCESS_PRIVATE 2
#define DMI_ACCESS_PROTECTED 3
#define DMI_ACCESS_MEMBER 4       /* class member without access information */
#define DMI_ACCESS_VTABLE 5       /* virtual table */

/* Values of DMI_NAME_KIND (after shifting). */
#define DMI_KIND_OPERATOR 1
#define DMI_KIND_CONSTRUCTOR 2
#define DMI_KIND_DESTRUCTOR 3
#define DMI_KIND_CONVERSION 4

/* Decodes `name` into `out`, or classifies it.
 *
 *   out      buffer for the text, or null: then the name is decoded completely
 *            but nothing is written (a full check of the name).
 *   outsize  size of `out` in bytes, terminator included. 0 selects classify
 *            mode: only the scheme value of the name (or 0) is returned and no
 *            decoding takes place. 1 is an argument error. A negative size
 *            decodes the name and then reports DM_ERR_TOO_SMALL.
 *   name     the mangled name, zero-terminated and writable: the call writes
 *            terminators into it while it works and restores every changed
 *            byte before it returns, whatever the result.
 *   flags    DMF_* bits and a requested scheme in DM_SCHEME_MASK.
 *
 * Returns a negative DM_ERR_* code, or the scheme value together with the
 * DMI_* bits. After a negative result `out` holds nothing usable (possibly a
 * prefix of the text without a terminator).
 *
 * Calls on one thread must not overlap (the decoders keep their state per
 * thread); calls on different threads do not disturb each other. */
int32_t demangle(char* out, int32_t outsize, char* name, uint32_t flags);

#ifdef __cplusplus
}
#endif

#endif /* ZAV_DEMANGLE_DEMANGLE_H */
