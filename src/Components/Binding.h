#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <utility>

namespace tessary {

// A two-way binding to a value the caller owns: how to read it, how to write it, and how to hear that it
// changed elsewhere. A source without a change signal leaves `watch` empty.
template <typename T> struct Binding {
    std::function<T()> get;
    std::function<void(T)> set;
    // Calls `changed` on each change of the value, for as long as `context` lives.
    std::function<QMetaObject::Connection(QObject* context, std::function<void()> changed)> watch;

    // Binds to an object's getter, setter and change signal.
    template <typename Object, typename Getter, typename Setter, typename Signal>
    static Binding of(Object* object, Getter getter, Setter setter, Signal signal)
    {
        return { [object, getter] { return T((object->*getter)()); },
            [object, setter](T value) { (object->*setter)(std::move(value)); },
            [object, signal](QObject* context, std::function<void()> changed) {
                return QObject::connect(object, signal, context, std::move(changed));
            } };
    }

    // Connects `changed` when the source can be heard.
    void observe(QObject* context, std::function<void()> changed) const
    {
        if (watch) {
            watch(context, std::move(changed));
        }
    }
};

} // namespace tessary
