#pragma once
// Handlers that reach the data layer, files or the printer catch their own failures through
// Guarded, so that no exception ever unwinds through Qt's event dispatch (Qt does not allow
// it). A failure shows the standard failure message and the handler returns; the window stays
// as it was and usable. Application::notify still catches, but only as a backstop.
#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace rz {

// Runs `handler`. An AppError (DbError among them) or another std::exception is shown as the
// standard failure message ending in "操作失败！". True when the handler ran to its end.
bool RunGuarded(const std::function<void()> &handler);

namespace guarded_detail {

// The handler with its receiver bound when it is a member function.
template <typename Receiver, typename Handler>
struct Bound {
    Receiver *receiver;
    const Handler *handler;
    template <typename... A>
    requires std::is_member_function_pointer_v<Handler>
    auto operator()(A &&...a) const
        -> decltype(std::invoke(std::declval<const Handler &>(), std::declval<Receiver *>(), std::declval<A>()...))
    {
        return std::invoke(*handler, receiver, std::forward<A>(a)...);
    }
    template <typename... A>
    requires(!std::is_member_function_pointer_v<Handler>) auto operator()(A &&...a) const
        -> decltype(std::invoke(std::declval<const Handler &>(), std::declval<A>()...))
    {
        return std::invoke(*handler, std::forward<A>(a)...);
    }
};

template <typename F, typename Tuple, std::size_t... I>
constexpr bool takes(std::index_sequence<I...>)
{
    return std::is_invocable_v<const F &, std::tuple_element_t<I, Tuple>...>;
}

template <typename>
inline constexpr bool kNever = false;

// Calls f with the longest leading part of the signal's arguments that it takes, as Qt does.
template <std::size_t N, typename F, typename Tuple>
void callWithLeading(const F &f, Tuple &args)
{
    if constexpr (takes<F, Tuple>(std::make_index_sequence<N>{})) {
        [&]<std::size_t... I>(std::index_sequence<I...>) { f(std::get<I>(std::move(args))...); }
        (std::make_index_sequence<N>{});
    } else if constexpr (N == 0) {
        static_assert(kNever<F>, "the handler takes none of the signal's arguments");
    } else {
        callWithLeading<N - 1>(f, args);
    }
}

} // namespace guarded_detail

// A slot for QObject::connect that runs `handler` through RunGuarded: a callable, or a member
// function of `receiver`. Like a plain slot, it gets as many of the signal's arguments as it takes:
//     connect(button, &QPushButton::clicked, this, Guarded(this, &UnitListWindow::newUnit));
template <typename Receiver, typename Handler>
auto Guarded(Receiver *receiver, Handler handler)
{
    return [receiver, handler = std::move(handler)](auto &&...args) {
        RunGuarded([&] {
            auto leading = std::forward_as_tuple(std::forward<decltype(args)>(args)...);
            const guarded_detail::Bound<Receiver, Handler> bound{receiver, &handler};
            guarded_detail::callWithLeading<sizeof...(args)>(bound, leading);
        });
    };
}

} // namespace rz
