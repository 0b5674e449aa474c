#pragma once

#include <QByteArray>

#include <initializer_list>

// Byte i (from 0) of a terminal's answer; 0 past its end.
inline quint8 byteEm(const QByteArray &b, int i)
{
    return i < b.size() ? quint8(b.at(i)) : 0;
}

// The bytes of a command written as numbers.
inline QByteArray bytesDe(std::initializer_list<int> valores)
{
    QByteArray r;
    for (int v : valores)
        r.append(char(quint8(v)));
    return r;
}
