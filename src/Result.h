// SPDX-License-Identifier: GPL-3.0-or-later
// What an operation that may fail returns: its value, or the reason it failed.
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

// The one convention for "this may fail, here is why":
//
//   Result<QString> writeSidecar(...);          // the file written, or why it was not
//
//   Result<QString> writeSidecar(...)
//   {
//       if (...)
//           return Failure(u"Could not write "_s + path + u": "_s + reason);
//       return path;
//   }
//
//   const Result<QString> written = writeSidecar(metadata, capture);
//   if (!written) {
//       log.append(written.error());
//       return;
//   }
//   log.append(u"Wrote "_s + *written);
//
// - Result<void> is for an operation with nothing to give back: `return {};` succeeds.
// - The reason is a QString that a person can read, unless the failure needs more (then
//   E is a type of its own, still given through Failure).
// - The type is [[nodiscard]]: a call whose result is dropped warns, so a failure is
//   never lost by accident.
// - A lookup that may find nothing, where nothing is no failure, stays a std::optional.
template <typename E = QString> struct Failure
{
    Failure(E failureReason) : reason(std::move(failureReason)) {}

    E reason;
};
// Text of any kind (a literal, a concatenation) is a QString reason.
template <typename E>
Failure(E) -> Failure<std::conditional_t<std::is_convertible_v<E, QString>, QString, E>>;

template <typename T, typename E = QString> class [[nodiscard]] Result
{
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Failure<E> failure) : m_state(std::in_place_index<1>, std::move(failure.reason)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The value; only on success.
    const T &value() const &
    {
        Q_ASSERT(ok());
        return std::get<0>(m_state);
    }
    T &value() &
    {
        Q_ASSERT(ok());
        return std::get<0>(m_state);
    }
    T &&value() &&
    {
        Q_ASSERT(ok());
        return std::get<0>(std::move(m_state));
    }
    const T &operator*() const & { return value(); }
    T &operator*() & { return value(); }
    T &&operator*() && { return std::move(*this).value(); }
    const T *operator->() const { return &value(); }
    T *operator->() { return &value(); }

    // The reason; only on failure.
    const E &error() const
    {
        Q_ASSERT(!ok());
        return std::get<1>(m_state);
    }

private:
    // By index, so that a QString value and a QString reason stay apart.
    std::variant<T, E> m_state;
};

template <typename E> class [[nodiscard]] Result<void, E>
{
public:
    Result() = default;
    Result(Failure<E> failure) : m_error(std::move(failure.reason)) {}

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }

    // The reason; only on failure.
    const E &error() const
    {
        Q_ASSERT(!ok());
        return *m_error;
    }

private:
    std::optional<E> m_error;
};
